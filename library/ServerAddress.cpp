#include "library/ServerAddress.h"

#include "library/PgConnection.h"

namespace tarn2 {
namespace {

bool IsAddress(std::string_view name) { return name.find("://") != std::string_view::npos; }

// Quotes a value for keyword=value syntax and puts a backslash before every quote and backslash:
// it's becomes 'it\'s'.
std::string Quoted(std::string_view value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// Keeps the unreserved URI characters and encodes every other byte as %XX in uppercase hex.
// Multi-byte UTF-8 characters are therefore encoded byte by byte, so p@ss gives p%40ss and a space
// gives %20.
std::string PercentEncoded(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : value) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// An address without "user:password@" 's password and without a
// password=... among its parameters.
std::string AddressWithoutPassword(const std::string& name) {
  std::string out = name;
  // Only reached after IsAddress, so "://" is found and start is the first character after it; end
  // is the first '/' or '?' after that, or the end.
  const size_t start = out.find("://") + 3;
  const size_t end = std::min(out.find_first_of("/?", start), out.size());
  // Searching back from end finds the last '@' before the path, so an '@' inside the password
  // stays within the erased part.
  const size_t at = out.rfind('@', end);
  if (at != std::string::npos && at >= start) {
    const size_t colon = out.find(':', start);
    // The first ':' after the scheme ends the user name, so user:secret@host becomes user@host.
    // The ':' of host:port lies after the '@' and is left alone.
    if (colon < at) out.erase(colon, at - colon);
  }
  const size_t query = out.find('?');
  if (query == std::string::npos) return out;
  std::string kept;
  size_t from = query + 1;
  // The loop runs while from <= size so that a trailing empty pair is still visited. Empty pairs,
  // password=... and a bare password are dropped: ?sslmode=require&password=x becomes
  // ?sslmode=require, and ?password=x loses its '?' entirely.
  while (from <= out.size()) {
    size_t amp = out.find('&', from);
    if (amp == std::string::npos) amp = out.size();
    const std::string_view pair(out.data() + from, amp - from);
    if (pair.substr(0, 9) != "password=" && pair != "password" && !pair.empty())
      kept += (kept.empty() ? "" : "&") + std::string(pair);
    from = amp + 1;
  }
  return out.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

// keyword=value pairs without the password's; the rest as written.
std::string PairsWithoutPassword(std::string_view s) {
  std::string out;
  size_t i = 0;
  const auto blank = [&](size_t k) { return k < s.size() && (s[k] == ' ' || s[k] == '\t' || s[k] == '\n'); };
  while (i < s.size()) {
    while (blank(i)) ++i;
    if (i >= s.size()) break;
    const size_t begin = i;
    while (i < s.size() && s[i] != '=' && !blank(i)) ++i;
    const std::string_view key = s.substr(begin, i - begin);
    while (blank(i)) ++i;
    if (i < s.size() && s[i] == '=') {
      ++i;
      while (blank(i)) ++i;
      // A quoted value runs to the closing quote, skipping the character after each backslash. An
      // unquoted value runs to the next blank.
      if (i < s.size() && s[i] == '\'') {
        for (++i; i < s.size() && s[i] != '\''; ++i)
          if (s[i] == '\\') ++i;
        ++i;
      } else {
        for (; i < s.size() && !blank(i); ++i)
          if (s[i] == '\\') ++i;
      }
    }
    // An unclosed quote or a trailing backslash can push i past the end; the clamp keeps the
    // substr below in range.
    i = std::min(i, s.size());
    // The whole pair, from key to end of value, is dropped. Kept pairs are rejoined with single
    // spaces, so runs of blanks between them collapse.
    if (key == "password") continue;
    if (!out.empty()) out += ' ';
    out += s.substr(begin, i - begin);
  }
  return out;
}

}  // namespace

std::string ServerConnInfo(const TServerFields& fields) {
  std::string out;
  const auto add = [&out](const char* key, const std::string& value) {
    // Values are trimmed of spaces and tabs, and a field that is all blank is left out entirely.
    size_t b = value.find_first_not_of(" \t"), e = value.find_last_not_of(" \t");
    if (b == std::string::npos) return;
    if (!out.empty()) out += ' ';
    out += std::string(key) + "=" + Quoted(std::string_view(value).substr(b, e - b + 1));
  };
  add("host", fields.Host);
  add("port", fields.Port);
  add("dbname", fields.Database);
  add("user", fields.User);
  const size_t b = fields.Options.find_first_not_of(" \t");
  // Options are only stripped of leading blanks and appended unquoted, so they must already be
  // valid pairs.
  if (b != std::string::npos) out += (out.empty() ? "" : " ") + fields.Options.substr(b);
  return out;
}

std::string WithPassword(const std::string& conninfo, const std::string& password) {
  if (password.empty()) return conninfo;
  if (IsAddress(conninfo))
    return conninfo + (conninfo.find('?') == std::string::npos ? "?" : "&") + "password=" + PercentEncoded(password);
  return conninfo + (conninfo.empty() ? "" : " ") + "password=" + Quoted(password);
}

std::string ShownLibraryName(const std::string& name) {
  if (!IsServerLibrary(name)) return name;
  if (IsAddress(name)) return AddressWithoutPassword(name);
  return PairsWithoutPassword(name);
}

}  // namespace tarn2
