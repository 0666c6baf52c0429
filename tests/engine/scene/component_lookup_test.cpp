// Component lookups by class: exact classes, bases at any depth, interfaces beside Component, and copies.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"

namespace {

// Shape and Round are plain links in the hierarchy. Cloneable<Circle, Round> inserts itself
// between Circle and Round, so a Circle still answers to Round, Shape and Component.
class Shape : public engine::Component {};
class Round : public Shape {};
class Circle final : public engine::Cloneable<Circle, Round> {};
class Square : public engine::Cloneable<Square, Shape> {};
class TiltedSquare : public engine::Cloneable<TiltedSquare, Square> {};
class Unrelated final : public engine::Cloneable<Unrelated> {};

// Has no tie to Component, so finding it means crossing from the component to a second base class.
struct Named {
  virtual ~Named() = default;
};
class Labelled final : public engine::Cloneable<Labelled>, public Named {};

TEST(ComponentLookupTest, FindsExactClassesAndBasesAtAnyDepth) {
  engine::Scene scene("s");
  engine::GameObject& o = scene.CreateObject("o");
  // Added first so that the Component and Behaviour lookups give a different answer from the Shape
  // lookup, which has to skip it.
  auto& unrelated = o.AddComponent<Unrelated>();
  auto& tilted = o.AddComponent<TiltedSquare>();
  auto& circle = o.AddComponent<Circle>();

  // Asked twice: the second answer comes from what the first one remembered.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(o.GetComponent<Circle>(), &circle);
    EXPECT_EQ(o.GetComponent<Round>(), &circle);
    EXPECT_EQ(o.GetComponent<Square>(), &tilted) << "a class derived from Square is a Square";
    EXPECT_EQ(o.GetComponent<TiltedSquare>(), &tilted);
    EXPECT_EQ(o.GetComponent<Shape>(), &tilted) << "the first Shape in component order";
    EXPECT_EQ(o.GetComponent<engine::Component>(), &unrelated);
    EXPECT_EQ(o.GetComponent<const Circle>(), &circle);
    EXPECT_EQ(o.GetComponent<engine::Behaviour>(), &unrelated) << "Cloneable<> makes behaviours by default";
    EXPECT_EQ(o.GetComponent<Labelled>(), nullptr);
    EXPECT_EQ(o.GetComponents<Shape>(), (std::vector<Shape*>{&tilted, &circle}));
    EXPECT_EQ(o.GetComponents<Round>(), (std::vector<Round*>{&circle}));
  }
}

TEST(ComponentLookupTest, AnInterfaceBesideComponentIsFound) {
  engine::Scene scene("s");
  engine::GameObject& o = scene.CreateObject("o");
  o.AddComponent<Unrelated>();
  auto& labelled = o.AddComponent<Labelled>();
  // The cast yields the address of the Named part inside the object, which is what the lookup must
  // return rather than the component's own address.
  EXPECT_EQ(o.GetComponent<Named>(), static_cast<Named*>(&labelled));
}

TEST(ComponentLookupTest, ACopyAndADestroyedComponentAnswerLikeTheOriginal) {
  engine::Scene templates("t", -1, engine::Scene::Kind::Templates);
  engine::GameObject& original = templates.CreateObject("o");
  original.AddComponent<Circle>();
  original.AddComponent<Square>();
  engine::Scene scene("s");
  engine::GameObject& copy = scene.Instantiate(original);
  ASSERT_NE(copy.GetComponent<Circle>(), nullptr);
  // Circle was added before Square, and the copy keeps that order, so Circle is its first Shape.
  EXPECT_EQ(copy.GetComponent<Shape>(), copy.GetComponent<Circle>());
  EXPECT_NE(copy.GetComponent<Circle>(), original.GetComponent<Circle>());

  scene.Awaken();
  // Nothing is flushed here: the component is only marked, yet lookups must already pass over it,
  // including the Shape lookup that answered Circle a moment ago.
  engine::Destroy(*copy.GetComponent<Circle>());
  EXPECT_EQ(copy.GetComponent<Circle>(), nullptr) << "a component waiting to be destroyed is not found";
  EXPECT_EQ(copy.GetComponent<Shape>(), copy.GetComponent<Square>());
}

}  // namespace
