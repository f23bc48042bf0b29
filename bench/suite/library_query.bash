# What the library benchmarks ask of a library of generated results, in SQL
# both engines take. Sourced by 45-library.sh and 46-library-server.sh.

# A site of ten points, about a result in a hundred placed at one of them
# (97 steps apart, so that every material is among them).
library_place_sql="INSERT INTO sites (name, address, customer, notes) VALUES ('Bench', '', '', '');
INSERT INTO points (site_id, label)
  WITH RECURSIVE g (x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM g WHERE x < 10)
  SELECT s.id, 'p' || g.x FROM sites s, g WHERE s.name = 'Bench';
UPDATE results SET point_id = (SELECT min(id) FROM points) + id / 97 % 10 WHERE id % 97 = 0;"

# The material of moisture results held most (the first by name among
# equals), and the days, in meter days since 2000-01-01, from its last one
# back until they hold 10,000 of its results: "material|first|last".
library_query_days_sql="WITH m AS (SELECT material FROM results WHERE flags % 2 = 0
    GROUP BY material ORDER BY count(*) DESC, material LIMIT 1),
  d AS (SELECT taken / 86400 AS day, count(*) AS n FROM results
    WHERE flags % 2 = 0 AND material = (SELECT material FROM m) GROUP BY taken / 86400),
  r AS (SELECT day, sum(n) OVER (ORDER BY day DESC) AS held FROM d)
SELECT (SELECT material FROM m) || '|' || min(day) || '|' || (SELECT max(day) FROM d) FROM r
  WHERE held - (SELECT n FROM d WHERE d.day = r.day) < 10000"

# A meter day as YYYY-MM-DD.
library_day() { date -u -d "@$((946684800 + $1 * 86400))" +%F; }

# library_query_sql MATERIAL FIRST LAST: the search the library runs for a
# material and the days FIRST to LAST (meter days), as it runs it.
library_query_sql() {
  local material=${1//\'/\'\'}
  echo "SELECT r.id, m.serial, r.download_id, r.comment, s.name, p.label, r.num, r.idx, r.taken, r.data, r.flags,
  r.mat_name, r.crc FROM results r JOIN meters m ON m.id = r.meter_id
  LEFT JOIN points p ON p.id = r.point_id LEFT JOIN sites s ON s.id = p.site_id
  WHERE 1 = 1 AND r.flags % 2 = 0 AND r.material = '$material' AND r.taken >= $(($2 * 86400))
  AND r.taken <= $(($3 * 86400 + 86399)) ORDER BY r.taken DESC, r.num DESC, m.serial"
}
