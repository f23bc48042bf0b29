/* The floor of printing a result table: reads the 40-byte records of an
 * archive file one entry at a time and printfs the cells of one kind, with
 * English texts.
 *   show_floor FILE KIND */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

/* Windows-1251 letters as UTF-8; other high bytes as '?'. */
static void PutName(const uint8_t* b, char* out) {
  for (int i = 0; i < 25 && b[i]; ++i) {
    const unsigned c = b[i];
    unsigned u = c < 0x80 ? c : c >= 0xC0 ? 0x410 + (c - 0xC0) : c == 0xA8 ? 0x401 : c == 0xB8 ? 0x451 : '?';
    if (u < 0x80) {
      *out++ = (char)u;
    } else {
      *out++ = (char)(0xC0 | u >> 6);
      *out++ = (char)(0x80 | (u & 0x3F));
    }
  }
  *out = 0;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: show_floor FILE KIND\n");
    return 2;
  }
  static const char* const sensors[] = {"Sonde", "Planar", "Volumetric", "Built-in"};
  const int kind = atoi(argv[2]);
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 1;
  uint8_t head[60], e[48];
  if (fread(head, 1, 60, f) != 60) return 1;
  const int32_t count = (int32_t)U32(head + 56);
  if (kind == 0)
    printf("Date\tTime\t№\tMaterial\tHumidity, %%\tSensor\tCount\n");
  else
    printf("Date\tTime\t№\tdT, us\tSensor\tCount\n");
  char name[64];
  for (int32_t i = 0; i < count; ++i) {
    if (fread(e, 1, 48, f) != 48) return 1;
    const int32_t len = (int32_t)U32(e + 44);
    if (len > 0) fseek(f, 2L * len, SEEK_CUR);
    const unsigned flags = e[10];
    if ((int)(flags & 1) != kind) continue;
    /* Days since 2000-01-01 to a civil date (H. Hinnant's algorithm). */
    const uint32_t secs = U32(e + 4);
    const int64_t z = secs / 86400 + 10957 + 719468;
    const int64_t era = z / 146097, doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const int d = (int)(doy - (153 * mp + 2) / 5 + 1), m = (int)(mp < 10 ? mp + 3 : mp - 9);
    const int y = (int)(yoe + era * 400 + (m <= 2));
    const unsigned sod = secs % 86400;
    const int16_t v = (int16_t)U16(e + 8);
    if (kind == 0) {
      PutName(e + 11, name);
      printf("%02d.%02d.%04d\t%02u:%02u\t%u\t%s\t%.1f\t%s\t%u\n", d, m, y, sod / 3600, sod / 60 % 60, U16(e), name,
             v / 10.0, sensors[flags >> 1 & 3], flags >> 3);
    } else {
      printf("%02d.%02d.%04d\t%02u:%02u\t%u\t%.2f\t%s\t%u\n", d, m, y, sod / 3600, sod / 60 % 60, U16(e), v / 100.0,
             sensors[flags >> 1 & 3], flags >> 3);
    }
  }
  fclose(f);
  return 0;
}
