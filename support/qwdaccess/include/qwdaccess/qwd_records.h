#pragma once
// The photo-correction library's records and handles. The access layer passes
// them through without looking inside, so they stay incomplete here.

extern "C" {

struct _QwdInfo;        // correction settings
struct _PrtInfo;        // printer information
struct _StrBitmapInfo;  // bitmap or band descriptor
struct H_PARAM;         // sampling record
struct S_PARAM;         // image statistics
struct tagRGBTBL;       // preview palette
struct tagCPhotoJob;    // job handle
struct tagCPhotoMan;    // per-image manager handle
struct tagCUIQwd;       // preview-judgement object
}
