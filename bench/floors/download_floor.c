/* The floor of an archive download: a bare request/reply loop on the
 * meter's port that keeps the raw records.
 *   download_floor PORT OUT
 * Asks for the identity, starts the archive and asks for chunks until the
 * announced count has come, then writes the identity and the 40-byte
 * records to OUT and flushes it to disk. */
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

static uint32_t nibbles[16];

static uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint16_t U16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

static void Seal(uint8_t* f, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i + 4 < n; i += 4) {
    crc ^= U32(f + i);
    for (int k = 0; k < 8; ++k) crc = (crc << 4) ^ nibbles[crc >> 28];
  }
  for (int k = 0; k < 4; ++k) f[n - 4 + k] = (uint8_t)(crc >> 8 * k);
}

/* Sends a request and reads its reply frame into buf; returns its size. */
static size_t Ask(int fd, uint8_t* req, size_t n, uint8_t* buf, size_t cap) {
  Seal(req, n);
  if (write(fd, req, n) != (ssize_t)n) exit(1);
  size_t got = 0, want = 3;
  while (got < want) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 5000) <= 0) exit(1);
    const ssize_t r = read(fd, buf + got, cap - got);
    if (r <= 0) exit(1);
    got += (size_t)r;
    if (got >= 3) want = (size_t)U16(buf + 1) + 2;
    if (want > cap) exit(1);
  }
  return got;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: download_floor PORT OUT\n");
    return 2;
  }
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t c = i << 28;
    for (int b = 0; b < 4; ++b) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
    nibbles[i] = c;
  }
  const int fd = open(argv[1], O_RDWR | O_NOCTTY);
  if (fd < 0) return 1;
  struct termios tio;
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  tcflush(fd, TCIFLUSH);

  static uint8_t buf[70000];
  uint8_t req[16] = {0x80, 0x0E, 0x00, 0x01};
  if (Ask(fd, req, 16, buf, sizeof buf) < 60) return 1;
  uint8_t info[56];
  memcpy(info, buf + 4, 56);

  req[3] = 0x07;
  if (Ask(fd, req, 16, buf, sizeof buf) < 52) return 1;
  const size_t total = U16(buf + 6);
  uint8_t* records = malloc(40 * (total + 2000));
  size_t have = 0;
  if (total > 0) memcpy(records, buf + 12, 40), have = 1;
  uint16_t last = total > 0 ? U16(buf + 12 + 2) : 0;
  while (have < total) {
    uint8_t next[12] = {0x80, 0x0A, 0x00, 0x08, (uint8_t)last, (uint8_t)(last >> 8)};
    const size_t n = Ask(fd, next, 12, buf, sizeof buf);
    const size_t k = U16(buf + 4);
    if (k == 0 || n < 8 + 40 * k) break;
    if (have + k > total + 2000) break; /* a meter never holds that many */
    memcpy(records + 40 * have, buf + 8, 40 * k);
    have += k;
    last = U16(buf + 8 + 40 * (k - 1) + 2);
  }
  close(fd);

  FILE* out = fopen(argv[2], "wb");
  if (!out) return 1;
  fwrite(info, 1, 56, out);
  fwrite(records, 40, have, out);
  fflush(out);
  fsync(fileno(out));
  fclose(out);
  printf("%zu records\n", have);
  return 0;
}
