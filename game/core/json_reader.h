// Checked reading of a content file: every accessor names the file and the
// field path in the one-line error it throws (ContentError), e.g.
//   content/bullet_types.json: bulletTypes[2].power: expected a number, found a string
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace game {

class JsonField {
 public:
  JsonField(const nlohmann::json& value, std::string file, std::string path)
      : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

  // Reads a whole file; a missing file or broken JSON throws with the file name (and line for syntax errors).
  static nlohmann::json ReadFile(const std::filesystem::path& file, const std::string& shownName);

  JsonField operator[](std::string_view key) const;  // required member of an object
  bool Has(std::string_view key) const;
  // Throws when the object holds a member not in `known` (a misspelt name would otherwise be ignored).
  void OnlyFields(std::initializer_list<std::string_view> known) const;

  int Int() const;
  float Float() const;
  bool Bool() const;
  std::string String() const;
  std::string NonEmptyString() const;
  glm::vec3 Vec3() const;   // [x, y, z]
  glm::vec4 Color() const;  // [r, g, b] or [r, g, b, a], each 0 to 1
  std::vector<JsonField> Array() const;
  std::vector<int> IntArray() const;
  std::vector<float> FloatArray() const;

  [[noreturn]] void Fail(const std::string& fault) const;
  const std::string& Path() const { return path_; }
  const std::string& File() const { return file_; }

 private:
  void Expect(bool ok, const char* what) const;

  const nlohmann::json* value_;
  std::string file_;
  std::string path_;
};

}  // namespace game
