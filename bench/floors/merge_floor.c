/* The floor of merging archive files: reads them whole, sorts the entries
 * newest first, keeps one of each (datetime, number) with the longest
 * comment, writes the file and flushes it to disk.
 *   merge_floor OUT FILE... */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* One entry of any input file; entries stay in their files' buffers, which are kept until exit. */
typedef struct {
  /* The datetime shifted above the 16-bit number, so datetime 7 with number 3 gives 458755 and
     sorting by key sorts by datetime first. */
  uint64_t key;
  /* Reading order, the tie-break that makes the unstable qsort give a fixed order among equal
     keys. */
  uint64_t pos;
  const uint8_t* entry;
  uint32_t len; /* comment length in code units */
} Slot;

static uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }

/* Larger keys first; equal keys in reading order. */
static int Before(const void* a, const void* b) {
  const Slot *x = a, *y = b;
  if (x->key != y->key) return x->key > y->key ? -1 : 1;
  return x->pos < y->pos ? -1 : x->pos > y->pos;
}

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: merge_floor OUT FILE...\n");
    return 2;
  }
  Slot* slots = NULL;
  size_t n = 0, cap = 0;
  const uint8_t* info = NULL;
  for (int a = 2; a < argc; ++a) {
    FILE* f = fopen(argv[a], "rb");
    if (!f) return 1;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    uint8_t* data = malloc((size_t)size);
    if (size < 60 || fread(data, 1, (size_t)size, f) != (size_t)size) return 1;
    fclose(f);
    /* The header of the last file read is the one written. */
    info = data;
    const int32_t count = (int32_t)U32(data + 56);
    const uint8_t *p = data + 60, *end = data + size;
    for (int32_t i = 0; i < count; ++i) {
      /* A count beyond the file's bytes exits 1; a negative comment length counts as none. */
      if (end - p < 48) return 1;
      const int32_t len = (int32_t)U32(p + 44);
      const size_t bytes = 48 + (len > 0 ? 2 * (size_t)len : 0);
      if ((size_t)(end - p) < bytes) return 1;
      if (n == cap) slots = realloc(slots, (cap = cap ? 2 * cap : 1 << 16) * sizeof *slots);
      slots[n].key = (uint64_t)U32(p + 4) << 16 | (p[0] | p[1] << 8);
      slots[n].pos = n;
      slots[n].entry = p;
      slots[n].len = len > 0 ? (uint32_t)len : 0;
      ++n;
      p += bytes;
    }
  }
  qsort(slots, n, sizeof *slots, Before);
  size_t kept = 0;
  /* Keeps one slot per run of equal keys, the one with the longest comment, the earliest read on a
     tie: lengths 0, 5, 5 keep the second. */
  for (size_t i = 0; i < n;) {
    size_t best = i, j = i + 1;
    for (; j < n && slots[j].key == slots[i].key; ++j)
      if (slots[j].len > slots[best].len) best = j;
    slots[kept++] = slots[best];
    i = j;
  }

  FILE* out = fopen(argv[1], "wb");
  if (!out) return 1;
  setvbuf(out, NULL, _IOFBF, 1 << 20);
  fwrite(info, 1, 56, out);
  const uint32_t k = (uint32_t)kept;
  const uint8_t count[4] = {(uint8_t)k, (uint8_t)(k >> 8), (uint8_t)(k >> 16), (uint8_t)(k >> 24)};
  fwrite(count, 1, 4, out);
  /* Each kept entry is copied with its own comment bytes. */
  for (size_t i = 0; i < kept; ++i) fwrite(slots[i].entry, 1, 48 + 2 * (size_t)slots[i].len, out);
  fflush(out);
  fsync(fileno(out));
  fclose(out);
  printf("%zu duplicate, %zu unique\n", n - kept, kept);
  return 0;
}
