#pragma once
/* The C side of JPEG decoding: libjpeg reports errors by longjmp, so every
   frame between its setjmp and the library is C and nothing is skipped. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    VORNA_JPEG_OUT_RGBX = 0, /* R,G,B,X; X is 255, or 0 for converted CMYK */
    VORNA_JPEG_OUT_GRAY = 1, /* one byte per pixel */
};

enum {
    VORNA_JPEG_FAILED = 0, /* nothing decoded: bad header, over the cap, no memory */
    VORNA_JPEG_COMPLETE = 1,
    VORNA_JPEG_PARTIAL = 2, /* the data broke off or was damaged after some rows */
};

/* Gives a zero-filled buffer of the byte count, or NULL; must not unwind. */
typedef uint8_t* (*vorna_jpeg_alloc)(void* context, size_t bytes);

typedef struct {
    int width;
    int height;
    int rows;     /* rows decoded, from the top */
    int cmyk;     /* the file held CMYK or YCCK samples */
    int inverted; /* its CMYK samples were stored inverted (Adobe marker) */
} vorna_jpeg_info;

/* Decodes size bytes of JPEG data into the buffer that alloc hands out
   (width x height x 4 or 1 bytes). Images wider or taller than max_side or
   with more than max_pixels pixels are refused before allocating. CMYK
   becomes R = (255 - C)(255 - K) / 255 (likewise G, B) after undoing the
   Adobe inversion. Returns one of VORNA_JPEG_FAILED, _COMPLETE, _PARTIAL. */
int vorna_jpeg_decode(const uint8_t* data, size_t size, int output, int max_side, uint64_t max_pixels,
                      vorna_jpeg_alloc alloc, void* context, vorna_jpeg_info* info);

#ifdef __cplusplus
}
#endif
