-- A library as the first version of the schema kept it: two meters, two
-- downloads, three results, one of them commented.
CREATE TABLE library_info (name VARCHAR(40) NOT NULL PRIMARY KEY, value VARCHAR(200) NOT NULL);
CREATE TABLE meters (id INTEGER PRIMARY KEY, serial INTEGER NOT NULL UNIQUE, model VARCHAR(40) NOT NULL,
  series VARCHAR(4) NOT NULL, identity BLOB NOT NULL, first_seen BIGINT NOT NULL, last_seen BIGINT NOT NULL);
CREATE TABLE downloads (id INTEGER PRIMARY KEY, meter_id INTEGER NOT NULL REFERENCES meters (id),
  taken_at BIGINT NOT NULL, operator_name VARCHAR(200) NOT NULL, host VARCHAR(200) NOT NULL,
  source VARCHAR(1000) NOT NULL, new_count INTEGER NOT NULL, known_count INTEGER NOT NULL);
CREATE TABLE results (id INTEGER PRIMARY KEY, meter_id INTEGER NOT NULL REFERENCES meters (id),
  taken BIGINT NOT NULL, num INTEGER NOT NULL, idx INTEGER NOT NULL, data INTEGER NOT NULL,
  flags INTEGER NOT NULL, mat_name BLOB NOT NULL, material VARCHAR(100) NOT NULL, crc BIGINT NOT NULL,
  comment TEXT NOT NULL, download_id INTEGER NOT NULL REFERENCES downloads (id), UNIQUE (meter_id, taken, num));
CREATE INDEX results_by_time ON results (taken);
INSERT INTO library_info VALUES ('format', 'tarn2-results-library'), ('version', '1');
-- Serials 2053 (A005) and 7: the same result numbers on both.
INSERT INTO meters VALUES (1, 2053, 'TARN-2', 'A', zeroblob(56), 1700000000, 1700000000),
                          (2, 7, 'TARN-2', '', zeroblob(56), 1700000500, 1700000500);
INSERT INTO downloads VALUES (1, 1, 1700000000, '', 'bench', '/dev/ttyACM0', 2, 0),
                             (2, 2, 1700000500, '', 'bench', 'old.tarn2', 1, 0);
INSERT INTO results VALUES
  (1, 1, 100, 1, 1001, 125, 60, X'50696E65', 'Pine', 0, 'комн. 3', 1),
  (2, 1, 200, 2, 1002, 130, 60, X'50696E65', 'Pine', 0, '', 1),
  (3, 2, 100, 1, 1001, 90, 60, X'50696E65', 'Pine', 0, '', 2);
