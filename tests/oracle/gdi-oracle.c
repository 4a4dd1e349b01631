/* SPDX-License-Identifier: MIT
 * gdi-oracle: plays metafiles with the system's own GDI (a Windows program, run under Wine in
 * the tests) and writes what it draws, so that our player can be compared with it pixel for
 * pixel.
 *
 *   gdi-oracle.exe [--no-text | --convert] JOBS
 *
 * JOBS is a text file of lines "WIDTH HEIGHT RRGGBB IN OUT": each picture IN is played into a
 * 32-bit DIB section of WIDTH x HEIGHT filled with the colour RRGGBB, as the picture area plays
 * it (the picture's frame stretched over the whole area), and written to OUT as binary PPM. An
 * enhanced metafile is loaded as it is, a placeable Windows metafile through SetWinMetaFileBits
 * with the extent its header gives. With --no-text every text record is played with no
 * characters (its opaque box still filled), so that text, which depends on the fonts at hand,
 * can be left out of a comparison. With --convert nothing is played: OUT gets the enhanced
 * metafile the system makes of IN (for a Windows metafile, the records it converted it to). One
 * line "ok" or "error: ..." is printed for each job.
 */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int leave_out_text = 0, convert_only = 0;

static DWORD u32(const BYTE* p) { return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24); }
static int i16(const BYTE* p) { return (short)(p[0] | (p[1] << 8)); }

/* A record played as the file has it, except: text without its characters (when asked), and
 * EMR_EXTCREATEPEN, whose pen the 64-bit player here does not make from the file's 32-bit
 * layout: the pen is made from the record's own fields instead. */
static int CALLBACK play_record(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM unused) {
    const BYTE* r = (const BYTE*)record;
    DWORD size = record->nSize;
    (void)unused;
    if (leave_out_text && (record->iType == EMR_EXTTEXTOUTW || record->iType == EMR_EXTTEXTOUTA) && size >= 76) {
        BYTE* copy = (BYTE*)malloc(size);
        BOOL done;
        if (copy == NULL) return 0;
        memcpy(copy, r, size);
        memset(copy + 44, 0, 4); /* emrtext.nChars */
        done = PlayEnhMetaFileRecord(dc, table, (const ENHMETARECORD*)copy, handles);
        free(copy);
        return done || 1;
    }
    if (leave_out_text && (record->iType == EMR_POLYTEXTOUTW || record->iType == EMR_POLYTEXTOUTA || record->iType == 108 /* EMR_SMALLTEXTOUT */))
        return 1;
    if (record->iType == EMR_EXTCREATEPEN && size >= 52) {
        DWORD index = u32(r + 8), offBmi = u32(r + 12), cbBmi = u32(r + 16);
        DWORD style = u32(r + 28), width = u32(r + 32), count = u32(r + 48);
        LOGBRUSH brush;
        DWORD entries[16];
        DWORD i;
        HPEN pen;
        if (index == 0 || (int)index >= handles || count > 16 || 52 + 4 * count > size) return 1;
        brush.lbStyle = u32(r + 36);
        brush.lbColor = u32(r + 40);
        brush.lbHatch = (ULONG_PTR)u32(r + 44);
        if (cbBmi != 0 || offBmi != 0) return PlayEnhMetaFileRecord(dc, table, record, handles) || 1; /* a pattern pen */
        for (i = 0; i < count; ++i) entries[i] = u32(r + 52 + 4 * i);
        pen = ExtCreatePen(style, width, &brush, count, count != 0 ? entries : NULL);
        if (pen != NULL) {
            if (table->objectHandle[index] != NULL) DeleteObject(table->objectHandle[index]);
            table->objectHandle[index] = pen;
        }
        return 1;
    }
    PlayEnhMetaFileRecord(dc, table, record, handles);
    return 1;
}

static unsigned char* read_all(const char* path, long* size) {
    FILE* f = fopen(path, "rb");
    unsigned char* data;
    if (f == NULL) return NULL;
    if (fseek(f, 0, SEEK_END) != 0 || (*size = ftell(f)) < 0 || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        return NULL;
    }
    data = (unsigned char*)malloc(*size > 0 ? (size_t)*size : 1);
    if (data != NULL && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
        free(data);
        data = NULL;
    }
    fclose(f);
    return data;
}

static HENHMETAFILE load(const unsigned char* data, long size, const char** why) {
    if (size >= 44 && u32(data) == 1 && u32(data + 40) == 0x464D4520u) return SetEnhMetaFileBits((UINT)size, data);
    if (size >= 22 + 18 && u32(data) == 0x9AC6CDD7u) {
        METAFILEPICT picture;
        int left = i16(data + 6), top = i16(data + 8), right = i16(data + 10), bottom = i16(data + 12);
        int inch = data[14] | (data[15] << 8);
        if (inch == 0) inch = 1440;
        picture.mm = MM_ANISOTROPIC;
        picture.xExt = MulDiv(abs(right - left), 2540, inch);
        picture.yExt = MulDiv(abs(bottom - top), 2540, inch);
        picture.hMF = NULL;
        return SetWinMetaFileBits((UINT)(size - 22), data + 22, NULL, &picture);
    }
    *why = "neither an enhanced nor a placeable Windows metafile";
    return NULL;
}

static const char* play(int width, int height, unsigned colour, const char* in, const char* out) {
    const char* why = "cannot be read";
    long size = 0;
    unsigned char* data = read_all(in, &size);
    HENHMETAFILE picture;
    BITMAPINFO info;
    void* bits = NULL;
    HDC dc;
    HBITMAP surface, before;
    RECT area;
    FILE* f;
    int x, y;
    if (data == NULL) return "cannot read the file";
    picture = load(data, size, &why);
    free(data);
    if (picture == NULL) return why;
    if (convert_only) {
        UINT length = GetEnhMetaFileBits(picture, 0, NULL);
        BYTE* bytes = (BYTE*)malloc(length > 0 ? length : 1);
        why = "cannot write the output";
        if (bytes != NULL && GetEnhMetaFileBits(picture, length, bytes) == length && (f = fopen(out, "wb")) != NULL) {
            why = fwrite(bytes, 1, length, f) == length && fclose(f) == 0 ? NULL : "cannot write the output";
        }
        free(bytes);
        DeleteEnhMetaFile(picture);
        return why;
    }
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; /* top-down */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(NULL);
    surface = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (dc == NULL || surface == NULL) {
        DeleteEnhMetaFile(picture);
        return "no surface";
    }
    before = (HBITMAP)SelectObject(dc, surface);
    for (y = 0; y < height; ++y)
        for (x = 0; x < width; ++x) ((DWORD*)bits)[y * width + x] = colour;
    area.left = 0;
    area.top = 0;
    area.right = width;
    area.bottom = height;
    EnumEnhMetaFile(dc, picture, play_record, NULL, &area);
    GdiFlush();
    f = fopen(out, "wb");
    if (f == NULL) why = "cannot write the output";
    else {
        fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (y = 0; y < height; ++y)
            for (x = 0; x < width; ++x) {
                DWORD p = ((DWORD*)bits)[y * width + x];
                fputc((int)((p >> 16) & 255), f);
                fputc((int)((p >> 8) & 255), f);
                fputc((int)(p & 255), f);
            }
        why = fclose(f) == 0 ? NULL : "cannot write the output";
    }
    SelectObject(dc, before);
    DeleteObject(surface);
    DeleteDC(dc);
    DeleteEnhMetaFile(picture);
    return why;
}

int main(int argc, char** argv) {
    FILE* jobs;
    char line[4096], in[2048], out[2048];
    int width, height, arg = 1;
    unsigned colour;
    if (arg < argc && strcmp(argv[arg], "--no-text") == 0) {
        leave_out_text = 1;
        ++arg;
    } else if (arg < argc && strcmp(argv[arg], "--convert") == 0) {
        convert_only = 1;
        ++arg;
    }
    if (arg + 1 != argc) {
        fprintf(stderr, "Usage: gdi-oracle.exe [--no-text | --convert] JOBS\n");
        return 2;
    }
    jobs = fopen(argv[arg], "r");
    if (jobs == NULL) {
        fprintf(stderr, "gdi-oracle: cannot read %s\n", argv[arg]);
        return 1;
    }
    while (fgets(line, sizeof line, jobs) != NULL) {
        const char* why;
        if (sscanf(line, "%d %d %x %2047s %2047s", &width, &height, &colour, in, out) != 5) continue;
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192) why = "bad size";
        else why = play(width, height, colour, in, out);
        printf(why == NULL ? "ok\n" : "error: %s\n", why);
        fflush(stdout);
    }
    fclose(jobs);
    return 0;
}
