// A mutator that knows JSON: it changes one value of a parsed document (a
// number to an extreme or to another number of the file, a list grown or cut,
// a member dropped, a value of another type) and writes the document back.
// Byte mutations cannot get past the checks of a well-formed file, which is
// where the content's numbers start to matter; half the time libFuzzer's own
// byte mutation still runs, for the syntax. Included by the content target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

inline void Collect(nlohmann::json& node, std::vector<nlohmann::json*>& all) {
  all.push_back(&node);
  if (node.is_array() || node.is_object())
    for (auto& child : node) Collect(child, all);
}

inline void MutateValue(nlohmann::json& doc, std::minstd_rand& rng) {
  std::vector<nlohmann::json*> all;
  Collect(doc, all);
  std::vector<nlohmann::json*> numbers;
  std::vector<std::string> strings = {"", "/dev/zero", "..", "levels", "game.json", "levels/level_02.json"};
  for (nlohmann::json* v : all) {
    if (v->is_number()) numbers.push_back(v);
    if (v->is_string()) strings.push_back(v->get<std::string>());
  }
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  nlohmann::json& v = *all[pick(all.size())];
  static const double kExtremes[] = {0,    -1,         1,           2,     7,        64,   1000, 65536,
                                     1e7,  2147483647, -2147483648, 3e9,   -3e9,     1e15, 1e19, -1e19,
                                     1e38, 3.5e38,     -3.5e38,     1e300, 0.000001, -0.5, 0.5,  4294967296};
  switch (pick(5)) {
    case 0:  // an extreme, or a number from elsewhere in the file
      if (numbers.empty() || pick(2) == 0)
        v = kExtremes[pick(sizeof kExtremes / sizeof kExtremes[0])];
      else
        v = *numbers[pick(numbers.size())];
      return;
    case 1:  // a string of the file, or a path where none belongs
      v = strings[pick(strings.size())];
      return;
    case 2:  // a list grown by copies of one of its items, or cut
      if (v.is_array() && !v.empty()) {
        if (pick(3) == 0) {
          v.erase(v.begin() + static_cast<long>(pick(v.size())));
        } else {
          const nlohmann::json item = v[pick(v.size())];
          for (std::size_t n = 1 + pick(pick(4) == 0 ? 64 : 3); n > 0; --n) v.push_back(item);
        }
        return;
      }
      [[fallthrough]];
    case 3:  // a member dropped
      if (v.is_object() && !v.empty()) {
        auto it = v.begin();
        std::advance(it, static_cast<long>(pick(v.size())));
        v.erase(it);
        return;
      }
      [[fallthrough]];
    default: {  // a value of another kind
      static const nlohmann::json kOthers[] = {nullptr,
                                               true,
                                               false,
                                               "x",
                                               nlohmann::json::array(),
                                               nlohmann::json::object(),
                                               nlohmann::json::array({0, 0, 0})};
      v = kOthers[pick(sizeof kOthers / sizeof kOthers[0])];
    }
  }
}

}  // namespace fuzz

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand rng(seed);
  if (rng() % 2 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  if (doc.is_discarded()) return LLVMFuzzerMutate(data, size, maxSize);
  for (unsigned n = 1 + rng() % 3; n > 0; --n) fuzz::MutateValue(doc, rng);
  const std::string text = doc.dump(rng() % 2 ? -1 : 1);
  if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, text.data(), text.size());
  return text.size();
}
