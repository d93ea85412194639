/* JPEG data in memory decoded through libjpeg, with its longjmp kept in C. */

#include "jpeg_core.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jerror.h>
#include <jpeglib.h>

/* Decodes JPEG data in memory into a buffer obtained from the caller's alloc. vorna_jpeg_decode
   owns the state, installs the error hooks and runs decode_steps, which ends by returning or by a
   jump from on_error. Either way control comes back to vorna_jpeg_decode, which releases the
   library's memory and grades the result by the rows counted so far. */
typedef struct {
    /* Must stay the first member: the hooks cast libjpeg's pointer to it back to error_mgr. */
    struct jpeg_error_mgr pub;
    jmp_buf jump;
    int truncated;
} error_mgr;

typedef struct {
    struct jpeg_decompress_struct d;
    error_mgr err;
    int created;
    uint8_t* out;
    uint8_t* cmyk_row;
    int rows;
} decode_state;

static void on_error(j_common_ptr common)
{
    /* libjpeg requires error_exit not to return; the jump makes decode_steps return 0. */
    longjmp(((error_mgr*)common->err)->jump, 1);
}

/* libjpeg pads a file that ends early with made-up rows; we stop instead. */
static void on_message(j_common_ptr common, int level)
{
    if (level == -1 && common->err->msg_code == JWRN_JPEG_EOF) {
        ((error_mgr*)common->err)->truncated = 1;
    }
}

static inline uint8_t scale255(unsigned a, unsigned b)
{
    /* Truncates: 200 and 100 give 20000 / 255 = 78. */
    return (uint8_t)(a * b / 255u);
}

/* One row of C,M,Y,K samples into the output layout. */
static void convert_cmyk_row(const uint8_t* src, uint8_t* dst, int width, int gray, int inverted)
{
    for (int x = 0; x < width; ++x, src += 4) {
        /* 255 - C, 255 - M, 255 - Y, 255 - K */
        unsigned c = inverted ? src[0] : 255u - src[0];
        unsigned m = inverted ? src[1] : 255u - src[1];
        unsigned y = inverted ? src[2] : 255u - src[2];
        unsigned k = inverted ? src[3] : 255u - src[3];
        uint8_t r = scale255(c, k);
        uint8_t g = scale255(m, k);
        uint8_t b = scale255(y, k);
        /* The weights 77, 150 and 29 add up to 256, so white stays 255: (65280 + 128) >> 8. */
        if (gray) {
            *dst++ = (uint8_t)((r * 77u + g * 150u + b * 29u + 128u) >> 8);
        } else {
            dst[0] = r;
            dst[1] = g;
            dst[2] = b;
            dst[3] = 0;
            dst += 4;
        }
    }
}

/* Everything that libjpeg may leave by longjmp; the state lives in the
   caller's frame, so nothing read after the jump is indeterminate. */
static int decode_steps(decode_state* s, const uint8_t* data, size_t size, int output, int max_side,
                        uint64_t max_pixels, vorna_jpeg_alloc alloc, void* context, vorna_jpeg_info* info)
{
    /* Set before the first library call, since creating the decompressor can already fail. */
    if (setjmp(s->err.jump) != 0) {
        return 0;
    }
    jpeg_create_decompress(&s->d);
    s->created = 1;
    jpeg_mem_src(&s->d, data, (unsigned long)size);
    jpeg_read_header(&s->d, TRUE);
    const JDIMENSION w = s->d.image_width;
    const JDIMENSION h = s->d.image_height;
    if (w == 0 || h == 0 || w > (JDIMENSION)max_side || h > (JDIMENSION)max_side || (uint64_t)w * h > max_pixels) {
        return 0;
    }
    const int cmyk = s->d.jpeg_color_space == JCS_CMYK || s->d.jpeg_color_space == JCS_YCCK;
    const int gray = output == VORNA_JPEG_OUT_GRAY;
    info->cmyk = cmyk;
    info->inverted = cmyk && s->d.saw_Adobe_marker;
    /* libjpeg turns YCCK into CMYK but not CMYK into RGB, so those rows go through
       convert_cmyk_row. */
    s->d.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_EXT_RGBX;
    jpeg_start_decompress(&s->d);
    const int expected = cmyk ? 4 : gray ? 1 : 4;
    if (s->d.output_width != w || s->d.output_height != h || s->d.output_components != expected) {
        return 0;
    }
    info->width = (int)w;
    info->height = (int)h;
    const size_t out_bpp = gray ? 1 : 4;
    const size_t row_bytes = (size_t)w * out_bpp;
    /* The buffer stays with alloc's provider and is not freed here, even on failure. */
    s->out = alloc(context, row_bytes * h);
    if (s->out == NULL) {
        return 0;
    }
    if (cmyk) {
        s->cmyk_row = (uint8_t*)malloc((size_t)w * 4);
        if (s->cmyk_row == NULL) {
            return 0;
        }
    }
    while (s->d.output_scanline < h) {
        const JDIMENSION first = s->d.output_scanline;
        JSAMPROW rows[16];
        JDIMENSION want = 1;
        if (cmyk) {
            rows[0] = s->cmyk_row;
        } else {
            /* Up to 16 rows a call: a height of 20 asks for 16, then 4. The library may deliver
               fewer, so each pass starts again from output_scanline. */
            want = h - first < 16 ? h - first : 16;
            for (JDIMENSION i = 0; i < want; ++i) {
                rows[i] = s->out + (first + i) * row_bytes;
            }
        }
        const JDIMENSION got = jpeg_read_scanlines(&s->d, rows, want);
        /* Once the data has run out, any row of this batch may be padding, so the whole batch goes
           uncounted. */
        if (s->err.truncated || got == 0) {
            return 0;
        }
        if (cmyk) {
            convert_cmyk_row(s->cmyk_row, s->out + first * row_bytes, (int)w, gray, info->inverted);
        }
        /* Counted only after conversion, so a later jump leaves just finished rows in the total. */
        s->rows = (int)(first + got);
    }
    /* An error here, after the last row, still gives VORNA_JPEG_PARTIAL with every row counted. */
    jpeg_finish_decompress(&s->d);
    return 1;
}

int vorna_jpeg_decode(const uint8_t* data, size_t size, int output, int max_side, uint64_t max_pixels,
                      vorna_jpeg_alloc alloc, void* context, vorna_jpeg_info* info)
{
    decode_state s;
    /* Zeroing lets the cleanup below run after a failure at any step. */
    memset(&s, 0, sizeof s);
    memset(info, 0, sizeof *info);
    if (data == NULL || size == 0) {
        return VORNA_JPEG_FAILED;
    }
    s.d.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = on_error;
    s.err.pub.emit_message = on_message;
    const int done = decode_steps(&s, data, size, output, max_side, max_pixels, alloc, context, info);
    if (s.created) {
        jpeg_destroy_decompress(&s.d);
    }
    free(s.cmyk_row);
    info->rows = s.rows;
    if (s.out == NULL) {
        return VORNA_JPEG_FAILED;
    }
    if (done && s.rows == info->height) {
        return VORNA_JPEG_COMPLETE;
    }
    return s.rows > 0 ? VORNA_JPEG_PARTIAL : VORNA_JPEG_FAILED;
}
