/*
 * Keeps generated pictures in one file per name and reads them back while their key still matches.
 * MakeCached drives it: it reads the file and decodes it, and on a miss, a stale key or damage it
 * calls the maker and writes the result. A file holds a tag, version, key and picture count, then
 * the pictures, then a check sum over everything before it. Fingerprint builds the key with the
 * same hash that makes the check sum. The folder is a shared static without a lock, so it must be
 * set before other threads start.
 */
#include "engine/render/icon_cache.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine::icon {
namespace {

constexpr char kMagic[4] = {'H', 'S', 'I', 'C'};
constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// Bounds what a size read from a file can ask for: 8192 * 8192 * 4 is 268435456 bytes for one
// picture.
constexpr int kLargestSide = 8192;

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

// FNV-1a. Passing an earlier result as `h` continues that hash, so hashing two pieces in turn
// equals hashing them joined.
std::uint64_t Fnv(const std::uint8_t* bytes, std::size_t size, std::uint64_t h = kFnvBasis) {
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * kFnvPrime;
  return h;
}

// Names become file names: anything but letters, digits, '-' and '_' is written as '_'.
std::filesystem::path FileFor(std::string_view name) {
  // A name such as "ui/sword 2" becomes "ui_sword_2.icon"; the slash is replaced too, so the file
  // sits directly in the folder.
  std::string file;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    file += plain ? c : '_';
  }
  return Folder() / (file + ".icon");
}

// Copies the value's raw bytes in the machine's own byte order, so T must be a plain type and Take
// must read it back with the same T.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T value) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), p, p + sizeof value);
}

// Needs `at` no greater than the size of `in`. On failure neither `at` nor `value` changes.
template <typename T>
bool Take(const std::vector<std::uint8_t>& in, std::size_t& at, T& value) {
  if (in.size() - at < sizeof value) return false;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

// Writes the fields in the order Decode takes them, so the two must change together, along with
// kIconCacheVersion. One 2x2 picture gives 20 bytes of header, 8 of size, 16 of pixels and 8 of
// check sum: 52 in all.
std::vector<std::uint8_t> Encode(std::uint64_t key, const std::vector<Bitmap>& pictures) {
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  Put(out, kIconCacheVersion);
  Put(out, key);
  Put(out, static_cast<std::uint32_t>(pictures.size()));
  for (const Bitmap& b : pictures) {
    Put(out, static_cast<std::int32_t>(b.width));
    Put(out, static_cast<std::int32_t>(b.height));
    out.insert(out.end(), b.rgba.begin(), b.rgba.end());
  }
  // The hash is computed before Put appends it, so it covers everything except itself.
  Put(out, Fnv(out.data(), out.size()));
  return out;
}

enum class Read { Hit, Stale, Damaged };

// Stale: a good file made from something else (older art, another version). Damaged: anything unreadable.
Read Decode(const std::vector<std::uint8_t>& in, std::uint64_t key, std::vector<Bitmap>& pictures, std::string& why) {
  std::uint64_t sum = 0;
  if (in.size() < sizeof kMagic + sizeof sum || std::memcmp(in.data(), kMagic, sizeof kMagic) != 0) {
    why = "not an icon file";
    return Read::Damaged;
  }
  const std::size_t body = in.size() - sizeof sum;
  std::memcpy(&sum, in.data() + body, sizeof sum);
  if (Fnv(in.data(), body) != sum) {
    why = "its check sum does not match (cut short or overwritten)";
    return Read::Damaged;
  }
  std::size_t at = sizeof kMagic;
  std::uint32_t version = 0, count = 0;
  std::uint64_t storedKey = 0;
  if (!Take(in, at, version) || !Take(in, at, storedKey)) {
    why = "its header is cut short";
    return Read::Damaged;
  }
  // Tested before the count is read, because a file of another version may lay out the rest
  // differently.
  if (version != kIconCacheVersion || storedKey != key) return Read::Stale;
  if (!Take(in, at, count)) {
    why = "its header is cut short";
    return Read::Damaged;
  }
  pictures.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    std::int32_t w = 0, h = 0;
    if (!Take(in, at, w) || !Take(in, at, h) || w < 0 || h < 0 || w > kLargestSide || h > kLargestSide) {
      why = "a picture size is out of range";
      return Read::Damaged;
    }
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (body - at < bytes) {
      why = "its pictures are cut short";
      return Read::Damaged;
    }
    Bitmap& b = pictures.emplace_back(w, h);
    if (bytes > 0) std::memcpy(b.rgba.data(), in.data() + at, bytes);
    at += bytes;
  }
  if (at != body) {
    why = "it runs on past its pictures";
    return Read::Damaged;
  }
  return Read::Hit;
}

// A file that cannot be opened gives `exists` false and counts as a plain miss. An empty file does
// exist, and Decode then calls it damaged.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file, bool& exists) {
  std::ifstream in(file, std::ios::binary);
  exists = static_cast<bool>(in);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Written beside and renamed over, so a reader (another launch) never sees half a file.
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  // Passing an error code keeps these filesystem calls from throwing, so a failed write costs only
  // the stored copy.
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::filesystem::path part = file;
  part += ".part";
  {
    // The inner block closes the stream before the rename, so buffered bytes are flushed to the
    // part file first.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return;  // a read-only folder only costs the next launch the time to make it again
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      // Closed first because some platforms refuse to remove a file that is still open.
      out.close();
      std::filesystem::remove(part, ignored);
      return;
    }
  }
  std::filesystem::rename(part, file, ignored);
  if (ignored) std::filesystem::remove(part, ignored);
}

}  // namespace

void SetCacheFolder(std::filesystem::path folder) { Folder() = std::move(folder); }
const std::filesystem::path& CacheFolder() { return Folder(); }

Fingerprint::Fingerprint() : value_(kFnvBasis) { Add(&kIconCacheVersion, sizeof kIconCacheVersion); }

Fingerprint& Fingerprint::Add(const void* bytes, std::size_t size) {
  value_ = Fnv(static_cast<const std::uint8_t*>(bytes), size, value_);
  return *this;
}

// The length goes in ahead of the bytes, so "ab" then "c" gives a different key from "a" then
// "bc".
Fingerprint& Fingerprint::Add(std::string_view text) {
  Add(static_cast<int>(text.size()));
  return Add(text.data(), text.size());
}

Fingerprint& Fingerprint::Add(const MeshData& mesh) {
  Add(static_cast<int>(mesh.vertices.size()));
  // Vertex fields are added one by one, which keeps any padding between them, whose bytes are
  // unspecified, out of the key.
  for (const Vertex& v : mesh.vertices) {
    Add(&v.position, sizeof v.position).Add(&v.normal, sizeof v.normal);
    Add(&v.color, sizeof v.color).Add(&v.uv, sizeof v.uv);
  }
  Add(static_cast<int>(mesh.submeshes.size()));
  for (const auto& list : mesh.submeshes) {
    Add(static_cast<int>(list.size()));
    Add(list.data(), list.size() * sizeof(list[0]));
  }
  return *this;
}

// Every view setting that affects the drawing must be added here, or a change to it would still
// find the old picture. Width and height are not part of View, so the caller adds them itself.
Fingerprint& Fingerprint::Add(const View& view) {
  Add(&view.forward, sizeof view.forward).Add(&view.up, sizeof view.up).Add(view.margin);
  return Add(&view.light, sizeof view.light).Add(view.ambient).Add(view.highlight).Add(view.supersample);
}

Fingerprint& Fingerprint::Add(const std::vector<glm::vec4>& colors) {
  Add(static_cast<int>(colors.size()));
  return Add(colors.data(), colors.size() * sizeof(glm::vec4));
}

Cached MakeCached(std::string_view name, std::uint64_t key, const std::function<std::vector<Bitmap>()>& make) {
  Cached out;
  if (Folder().empty()) {
    out.pictures = make();
    return out;
  }
  const std::filesystem::path file = FileFor(name);
  bool exists = false;
  const std::vector<std::uint8_t> bytes = ReadFile(file, exists);
  if (exists) {
    std::string why;
    switch (Decode(bytes, key, out.pictures, why)) {
      case Read::Hit:
        out.fromCache = true;
        return out;
      case Read::Damaged:
        out.damage = "icon cache file " + file.string() + " is damaged (" + why + "); made it again";
        break;
      case Read::Stale:
        break;
    }
  }
  // Replaces whatever Decode may have left in `pictures` before it found the damage.
  out.pictures = make();
  WriteFile(file, Encode(key, out.pictures));
  return out;
}

}  // namespace engine::icon
