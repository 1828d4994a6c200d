// A small strict JSON reader for the tests of pelmo-cli's --json output:
// one complete value (RFC 8259), or an exception that says what is wrong.
// Objects keep their keys in a map and refuse a key twice; numbers must
// follow JSON's grammar (no leading zeros, no "+", no hex, no NaN); strings
// must be valid JSON strings with \u escapes decoded to UTF-8.
#pragma once

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace pelmo::testing {

struct Json {
  // One alternative per JSON kind. Numbers are always held as double, and an object's keys are
  // kept sorted by the map.
  std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>, std::map<std::string, Json>> v;
  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(v); }
  bool IsObject() const { return std::holds_alternative<std::map<std::string, Json>>(v); }
  const std::map<std::string, Json>& Object() const { return std::get<std::map<std::string, Json>>(v); }
  // `at` throws for a missing key and `std::get` throws for the wrong kind, so a test that reads a
  // field the output lacks fails with an exception instead of reading garbage.
  const Json& operator[](const std::string& key) const { return Object().at(key); }
  bool Has(const std::string& key) const { return Object().count(key) != 0; }
  const std::vector<Json>& Array() const { return std::get<std::vector<Json>>(v); }
  const std::string& String() const { return std::get<std::string>(v); }
  double Number() const { return std::get<double>(v); }
  bool Bool() const { return std::get<bool>(v); }
  size_t Keys() const { return Object().size(); }
};

class JsonReader {
 public:
  explicit JsonReader(std::string text) : s_(std::move(text)) {}
  // The whole text must be exactly one value. Only whitespace may follow it, so "{}x" or two
  // values in a row are refused.
  Json Parse() {
    Json value = Value(0);
    Space();
    if (i_ != s_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // `i_` is the offset reached when the problem was found, which is usually just past the
    // offending character.
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(i_));
  }
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t')) ++i_;
  }
  char Peek() const {
    // Every read of the text goes through Peek or Next, so running past the end always throws
    // "unexpected end" instead of reading out of bounds.
    if (i_ >= s_.size()) Fail("unexpected end");
    return s_[i_];
  }
  char Next() {
    const char c = Peek();
    ++i_;
    return c;
  }
  void Expect(char c) {
    if (Next() != c) Fail(std::string("expected ") + c);
  }
  bool Word(const char* w) {
    const std::string word(w);
    // The comparison fails when fewer characters remain than the word has, so a cut "tru" at the
    // end is not taken as `true`. `i_` moves only on a full match.
    if (s_.compare(i_, word.size(), word) != 0) return false;
    i_ += word.size();
    return true;
  }
  unsigned Hex4() {
    if (i_ + 4 > s_.size()) Fail("short \\u escape");
    unsigned code = 0;
    for (int k = 0; k < 4; ++k) {
      // Each digit shifts the code left by 4 bits. For example, "00e9" gives 0xE9.
      const char c = s_[i_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<unsigned>(c - 'A' + 10);
      else Fail("bad \\u escape");
    }
    return code;
  }
  static void PutUtf8(std::string& out, unsigned cp) {
    // One to four bytes, chosen by the size of the code point. For example, 0xE9 is below 0x800,
    // so it becomes the two bytes 0xC3 0xA9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  std::string String() {
    Expect('"');
    std::string out;
    for (;;) {
      const char c = Next();
      if (c == '"') return out;
      // Raw characters below 0x20 (tab and newline among them) must be escaped inside a JSON
      // string.
      if (static_cast<unsigned char>(c) < 0x20) Fail("raw control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      switch (Next()) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!Word("\\u")) Fail("lone high surrogate");
            const unsigned low = Hex4();
            if (low < 0xDC00 || low >= 0xE000) Fail("bad low surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            Fail("lone low surrogate");
          }
          PutUtf8(out, cp);
          break;
        }
        default: Fail("bad escape");
      }
    }
  }
  static bool Digit(char c) { return c >= '0' && c <= '9'; }
  // The grammar is checked first, and only the checked text goes to strtod. "01" reads as 0 and
  // leaves "1" behind, which then fails as text after the value or as a missing comma.
  double Number() {
    const size_t start = i_;
    // A lone "-" fails at the next Peek or as "bad number", because a digit must follow.
    if (Peek() == '-') ++i_;
    if (Peek() == '0') {
      ++i_;
    } else if (Digit(Peek())) {
      while (i_ < s_.size() && Digit(s_[i_])) ++i_;
    } else {
      Fail("bad number");
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!Digit(Peek())) Fail("bad fraction");
      while (i_ < s_.size() && Digit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (Peek() == '+' || Peek() == '-') ++i_;
      if (!Digit(Peek())) Fail("bad exponent");
      while (i_ < s_.size() && Digit(s_[i_])) ++i_;
    }
    return std::strtod(s_.substr(start, i_ - start).c_str(), nullptr);
  }
  Json Value(int depth) {
    // The depth limit stops very deep input such as 100 nested "[" from exhausting the stack
    // through recursion.
    if (depth > 64) Fail("nested too deeply");
    Space();
    const char c = Peek();
    if (c == '{') {
      ++i_;
      std::map<std::string, Json> object;
      Space();
      if (Peek() == '}') {
        ++i_;
        return {object};
      }
      for (;;) {
        Space();
        // A key must be a string. A trailing comma before "}" therefore fails here, with "expected
        // \"".
        std::string key = String();
        Space();
        Expect(':');
        // `emplace` keeps the first value and returns false for a repeated key, and the repeat is
        // refused.
        if (!object.emplace(key, Value(depth + 1)).second) Fail("duplicate key " + key);
        Space();
        const char after = Next();
        if (after == '}') return {object};
        if (after != ',') Fail("expected , or }");
      }
    }
    if (c == '[') {
      ++i_;
      std::vector<Json> array;
      Space();
      if (Peek() == ']') {
        ++i_;
        return {array};
      }
      for (;;) {
        array.push_back(Value(depth + 1));
        Space();
        const char after = Next();
        if (after == ']') return {array};
        if (after != ',') Fail("expected , or ]");
      }
    }
    if (c == '"') return {String()};
    // Any text that matches none of the literals goes to Number, which fails on it as "bad
    // number".
    if (Word("true")) return {true};
    if (Word("false")) return {false};
    if (Word("null")) return {nullptr};
    return {Number()};
  }

  std::string s_;
  size_t i_ = 0;
};

}  // namespace pelmo::testing
