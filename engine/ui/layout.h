// Layout passes: turning rectangle fields into Transform positions.
//
// A pass goes down the tree, parents before children, so a grid arranges its
// cells before they are placed. It covers inactive objects too (so a panel is
// in place the moment it is shown) and stops at another canvas, which is laid
// out on its own. UpdateLayout runs every frame, first thing in ProcessPointer;
// the renderer calls it again before drawing, so changes made during the frame
// show at once. A canvas is laid out again only when something its last pass
// read has changed: the screen size or the canvas fields, a rectangle's or a
// grid's fields, a moved rectangle, or the objects, components, active flags
// or child order of its tree. Fields written directly are noticed too. A
// rectangle that was only moved is placed again on its own, and an object
// whose components, children or active flag changed has its own part of the
// tree laid out again (its whole grid, when it is a cell).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/ui/rect.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {

class Canvas;
class GridLayoutGroup;
class RectTransform;

// Places a screen-space canvas on the screen (see canvas.h), then lays out its tree when it changed.
void LayoutCanvas(Canvas& canvas);
// Lays out `root` (when it is a rectangle) and every rectangle below it, now.
void LayoutSubtree(GameObject& root);
// Every enabled canvas of the scene.
void UpdateLayout(const Scene& scene);

namespace detail {

// What a canvas's last pass went through: every object it visited with its
// structure revision, and the rectangles and grids it placed. While all of
// them are as they were, a new pass would change nothing.
class LayoutRecord {
 public:
  LayoutRecord() = default;
  LayoutRecord(const LayoutRecord&) {}  // a copied canvas has a tree of its own to lay out
  LayoutRecord& operator=(const LayoutRecord&) = delete;

  // Whether the last pass still holds for a canvas rectangle `canvasRect`. A rectangle whose Transform alone
  // was moved is placed again on its own here (the move is folded in, as a whole pass would).
  bool Refresh(const Rect& canvasRect);
  void Invalidate() { valid_ = false; }
  // Lays out the tree of a canvas (`root`, its rectangle `canvasRect`) and records what the pass visited.
  void Record(GameObject& root, const Rect& canvasRect);

 private:
  friend class LayoutPass;
  struct Entry {
    GameObject* object;
    std::uint32_t revision;
    std::uint32_t depth;          // below the canvas's object
    RectTransform* rect;          // placed by the pass
    const GridLayoutGroup* grid;  // arranged by the pass
    Rect parentRect;              // the rect was placed in
    bool gridCell;                // under a grid, which sets its place
    bool foreign;                 // another canvas, not laid out here
  };
  // Lays out again the part of the tree recorded at entries_[at], whose object changed, and records it anew.
  // Answers how many entries it now has, or 0 when only a whole pass will do.
  std::size_t RecordAgain(std::size_t at);

  std::vector<Entry> entries_;
  std::vector<Entry> scratch_;
  Rect canvasRect_;
  bool valid_ = false;
};

// The pass itself: hands each rectangle its parent's rectangle on the way down.
class LayoutPass {
 public:
  // `record`, when given, is filled with what the pass visits.
  static void Node(GameObject& object, const Rect& parentRect, std::vector<LayoutRecord::Entry>* record,
                   bool gridCell = false, std::uint32_t depth = 0);
};

}  // namespace detail
}  // namespace engine::ui
