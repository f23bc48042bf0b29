/* The floor of the CSV export: reads an archive file whole, decodes each
 * result and fprintf()s the same CSV line (English texts) into a temporary
 * file, which is flushed to disk and renamed over OUT, as the tool does.
 * Usage: export_floor ARCHIVE OUT */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Maps each byte from 0x80 up to a code point for PutUtf8, indexed by byte minus 0x80; bytes below
   0x80 never reach it. */
static const uint16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
/* Indexed by bits 1 and 2 of a result's flags byte; bit 0 indexes kKinds, 0 for humidity and 1 for
   graduation. */
static const char* const kSensors[4] = {"Sonde", "Planar", "Volumetric", "Built-in"};
static const char* const kKinds[2] = {"Humidity", "Graduation"};

static uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

/* Writes c as one to four UTF-8 bytes at o and returns the position after them; the caller sizes
   the buffer. */
static char* PutUtf8(char* o, uint32_t c) {
  if (c < 0x80) {
    *o++ = (char)c;
  } else if (c < 0x800) {
    *o++ = (char)(0xC0 | c >> 6);
    *o++ = (char)(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *o++ = (char)(0xE0 | c >> 12);
    *o++ = (char)(0x80 | ((c >> 6) & 0x3F));
    *o++ = (char)(0x80 | (c & 0x3F));
  } else {
    *o++ = (char)(0xF0 | c >> 18);
    *o++ = (char)(0x80 | ((c >> 12) & 0x3F));
    *o++ = (char)(0x80 | ((c >> 6) & 0x3F));
    *o++ = (char)(0x80 | (c & 0x3F));
  }
  return o;
}

/* A CSV field: quoted when it holds a comma, a quote or a line break. */
static void Quote(const char* in, size_t n, char* out) {
  if (!memchr(in, ',', n) && !memchr(in, '"', n) && !memchr(in, '\r', n) && !memchr(in, '\n', n)) {
    memcpy(out, in, n);
    out[n] = 0;
    return;
  }
  *out++ = '"';
  for (size_t i = 0; i < n; ++i) {
    /* Each quote inside is doubled, so a"b becomes "a""b". */
    if (in[i] == '"') *out++ = '"';
    *out++ = in[i];
  }
  *out++ = '"';
  *out = 0;
}

/* Calendar date of a day count since 1970-01-01. */
static void Civil(int64_t z, int* y, int* m, int* d) {
  /* Shifts the epoch so years start in March; the floor division keeps era right for negative
     counts. Example: z = 0 gives era 4, doe 135080, yoe 369, doy 306, mp 10, hence day 1, month 1,
     year 1970. */
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = (int)(doy - (153 * mp + 2) / 5 + 1);
  *m = (int)(mp < 10 ? mp + 3 : mp - 9);
  *y = (int)(yoe + era * 400 + (*m <= 2));
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: export_floor ARCHIVE OUT\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  struct stat st;
  if (!in || fstat(fileno(in), &st) != 0) return 1;
  uint8_t* buf = malloc((size_t)st.st_size);
  if (!buf || fread(buf, 1, (size_t)st.st_size, in) != (size_t)st.st_size) return 1;
  fclose(in);

  char temp[4096];
  snprintf(temp, sizeof temp, "%s.tmp", argv[2]);
  FILE* out = fopen(temp, "wb");
  if (!out) return 1;
  setvbuf(out, NULL, _IOFBF, 1 << 20);
  fprintf(out, "datetime,number,kind,material,value,sensor,count,comment\r\n");

  /* The first 56 header bytes are skipped; a 32-bit count follows, then each entry is 48 fixed
     bytes and clen UTF-16 code units of comment. */
  const uint8_t* p = buf + 56;
  const uint32_t count = U32(p);
  p += 4;
  /* raw holds up to four UTF-8 bytes per decoded code unit; comment leaves room for doubled quotes
     and the enclosing pair. */
  char raw[4 * 65536], material[128], comment[2 * sizeof raw + 2];
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t num = U16(p);
    const uint32_t secs = U32(p + 4);
    const int16_t data = (int16_t)U16(p + 8);
    const uint8_t flags = p[10];
    const uint8_t* name = p + 11;
    const uint32_t clen = U32(p + 44);
    const uint8_t* text = p + 48;
    /* Advances past the whole comment before decoding, so the next entry is found even when the
       comment is cut to 65536 units below. */
    p = text + 2 * (size_t)clen;

    int y, mo, d;
    /* secs counts from 2000-01-01; adding 10957 days moves the day count to 1970-01-01 for Civil,
       so secs 86400 gives 2000-01-02. */
    Civil(secs / 86400 + 10957, &y, &mo, &d);
    const uint32_t sod = secs % 86400;
    const int grad = flags & 1;

    char* o = raw;
    /* Graduation rows carry no material, so their field stays empty; a name ends at its first zero
       byte or after 25 bytes. */
    if (!grad)
      for (int k = 0; k < 25 && name[k]; ++k) o = PutUtf8(o, name[k] < 0x80 ? name[k] : kCp1251High[name[k] - 0x80]);
    Quote(raw, (size_t)(o - raw), material);

    o = raw;
    for (uint32_t k = 0; k < clen && k < 65536; ++k) {
      uint32_t c = U16(text + 2 * k);
      /* A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x1F600; an
         unpaired surrogate is written as it stands. */
      if (c >= 0xD800 && c < 0xDC00 && k + 1 < clen) {
        const uint32_t lo = U16(text + 2 * k + 2);
        if (lo >= 0xDC00 && lo < 0xE000) {
          c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
          ++k;
        }
      }
      o = PutUtf8(o, c);
    }
    Quote(raw, (size_t)(o - raw), comment);

    /* The value is fixed point, tenths for humidity and hundredths for graduation; the sign is
       printed apart, so humidity data -5 prints -0.5, not 0.-5. */
    const int v = data < 0 ? -data : data;
    const int scale = grad ? 100 : 10;
    /* Bits 1 and 2 of flags pick the sensor and bits 3 to 7 give the count column. */
    fprintf(out,
            grad ? "%04d-%02d-%02dT%02u:%02u:%02u,%u,%s,%s,%s%d.%02d,%s,%d,%s\r\n"
                 : "%04d-%02d-%02dT%02u:%02u:%02u,%u,%s,%s,%s%d.%01d,%s,%d,%s\r\n",
            y, mo, d, sod / 3600, sod / 60 % 60, sod % 60, num, kKinds[grad], material, data < 0 ? "-" : "", v / scale,
            v % scale, kSensors[(flags >> 1) & 3], flags >> 3, comment);
  }
  /* The whole file is written, flushed and synced under the temporary name before it replaces OUT,
     so any failure exits 1 with OUT untouched. */
  if (fflush(out) != 0 || fsync(fileno(out)) != 0 || fclose(out) != 0) return 1;
  if (rename(temp, argv[2]) != 0) return 1;
  /* The new name made durable, as the tool does. */
  char folder[4096];
  /* The folder is OUT up to its last slash, or "." when OUT has none: a/b.csv gives a. */
  snprintf(folder, sizeof folder, "%s", argv[2]);
  char* slash = strrchr(folder, '/');
  if (slash)
    *slash = 0;
  else
    strcpy(folder, ".");
  /* A folder that cannot be opened is left unsynced without failing the run. */
  const int dfd = open(folder, O_RDONLY);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  free(buf);
  return 0;
}
