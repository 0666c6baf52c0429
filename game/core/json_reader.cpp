/*
 * Reads JSON so that a fault can be reported by file and field. ReadFile parses the text, and a
 * JsonField then pairs a value with its file name and path. Indexing and Array extend the path as
 * they descend, and the typed getters check kind and range before converting. Faults end in a
 * ContentError, so a caller that gets a value back can rely on its type.
 */
#include "game/core/json_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "game/core/content.h"

namespace game {
namespace {

// Worded to complete the "expected ..., found ..." message in Expect.
const char* Kind(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "true/false";
    case nlohmann::json::value_t::number_float:
      return "a decimal number";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "a whole number";
    default:
      return "something else";
  }
}

}  // namespace

nlohmann::json JsonField::ReadFile(const std::filesystem::path& file, const std::string& shownName) {
  // Binary mode keeps the bytes unconverted, so the parser's offset matches the text searched
  // below.
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(shownName + ": cannot be read (missing or not readable); restore the file");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line number, which is what an editor shows. The offset counts the offending
    // character itself; when that is the newline closing an unfinished string or word, the fault is on its line.
    const std::string s = text.str();
    const std::size_t upTo = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, s.size());
    const long line = 1 + std::count(s.begin(), s.begin() + static_cast<long>(upTo), '\n');
    throw ContentError(shownName + ": line " + std::to_string(line) + ": not valid JSON; fix the syntax there");
  } catch (const nlohmann::json::exception& e) {
    // Valid syntax the reader still cannot hold, such as a number too large for a double (1e999).
    std::string what = e.what();
    // The library starts its messages with a bracketed identifier; only the text after it is
    // shown.
    if (const auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    throw ContentError(shownName + ": a value cannot be read (" + what + "); write it as a smaller number");
  }
}

void JsonField::Fail(const std::string& fault) const {
  throw ContentError(file_ + ": " + (path_.empty() ? std::string("(top level)") : path_) + ": " + fault);
}

void JsonField::Expect(bool ok, const char* what) const {
  if (!ok) Fail(std::string("expected ") + what + ", found " + Kind(*value_));
}

JsonField JsonField::operator[](std::string_view key) const {
  Expect(value_->is_object(), "an object");
  const std::string k(key);
  const std::string childPath = path_.empty() ? k : path_ + "." + k;
  auto it = value_->find(k);
  // The temporary field exists only to carry the child's path, so the message names the absent
  // key, such as pools.particlePool, instead of its parent.
  if (it == value_->end()) JsonField(*value_, file_, childPath).Fail("missing; add it");
  return JsonField(*it, file_, childPath);
}

// Gives false for a value that is not an object, where operator[] would throw.
bool JsonField::Has(std::string_view key) const { return value_->is_object() && value_->contains(std::string(key)); }

// Catches misspelled optional fields, which Has would merely report as absent. Stops at the first
// unknown key.
void JsonField::OnlyFields(std::initializer_list<std::string_view> known) const {
  Expect(value_->is_object(), "an object");
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    bool found = false;
    for (std::string_view k : known) found = found || it.key() == k;
    if (!found) {
      const std::string childPath = path_.empty() ? it.key() : path_ + "." + it.key();
      JsonField(it.value(), file_, childPath).Fail("unknown field; check its spelling");
    }
  }
}

// Accepts a decimal notation with a whole value: 3.0 and 1e3 pass as 3 and 1000, while 3.5 fails.
int JsonField::Int() const {
  if (value_->is_number_float()) {
    const double d = value_->get<double>();
    if (std::floor(d) != d) Fail("expected a whole number, found " + value_->dump());
  }
  Expect(value_->is_number(), "a whole number");
  const double d = value_->get<double>();
  // Compared as doubles, which hold both int limits exactly, because casting an out-of-range
  // double to int is undefined.
  if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) Fail("number out of range");
  return static_cast<int>(d);
}

float JsonField::Float() const {
  Expect(value_->is_number(), "a number");
  const double d = value_->get<double>();
  // Checked before narrowing: 1e39 fits a double but not a float.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail("number out of range");
  return static_cast<float>(d);
}

bool JsonField::Bool() const {
  Expect(value_->is_boolean(), "true or false");
  return value_->get<bool>();
}

std::string JsonField::String() const {
  Expect(value_->is_string(), "a string");
  return value_->get<std::string>();
}

std::string JsonField::NonEmptyString() const {
  std::string s = String();
  if (s.empty()) Fail("must not be empty");
  return s;
}

glm::vec3 JsonField::Vec3() const {
  // The size is checked first, so the three indexed reads below stay within the list.
  Expect(value_->is_array() && value_->size() == 3, "a list of three numbers [x, y, z]");
  const auto items = Array();
  return {items[0].Float(), items[1].Float(), items[2].Float()};
}

glm::vec4 JsonField::Color() const {
  Expect(value_->is_array() && (value_->size() == 3 || value_->size() == 4), "a colour [r, g, b] or [r, g, b, a]");
  const auto items = Array();
  // Starting from ones makes a three-part colour opaque: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  glm::vec4 c{1.0f};
  for (std::size_t i = 0; i < items.size(); ++i) {
    c[static_cast<glm::length_t>(i)] = items[i].Float();
    if (c[static_cast<glm::length_t>(i)] < 0.0f || c[static_cast<glm::length_t>(i)] > 1.0f)
      items[i].Fail("colour parts go from 0 to 1");
  }
  return c;
}

// Each element's path gets its zero-based index, so a fault in the third entry of levels is
// reported at levels[2].
std::vector<JsonField> JsonField::Array() const {
  Expect(value_->is_array(), "a list");
  std::vector<JsonField> out;
  out.reserve(value_->size());
  for (std::size_t i = 0; i < value_->size(); ++i)
    out.emplace_back((*value_)[i], file_, path_ + "[" + std::to_string(i) + "]");
  return out;
}

// An empty list gives an empty vector; one bad element fails the whole read.
std::vector<int> JsonField::IntArray() const {
  std::vector<int> out;
  for (const JsonField& f : Array()) out.push_back(f.Int());
  return out;
}

std::vector<float> JsonField::FloatArray() const {
  std::vector<float> out;
  for (const JsonField& f : Array()) out.push_back(f.Float());
  return out;
}

}  // namespace game
