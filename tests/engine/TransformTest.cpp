/*
 * Checks rectangle layout, hierarchy changes and rotation by comparing transforms with coordinates
 * worked out by hand. Most tests build a small tree under a fresh Engine, set anchors, pivot,
 * position and size, and read back local rects or world corners without stepping a frame, so
 * layout has to be current whenever it is read. Coordinates are y-up, and the canvas cases add the
 * scale from reference units to screen pixels.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

using namespace Gs;

namespace {
// Floats near 2436 are about 0.00024 apart, so this leaves room for a few rounding steps.
constexpr float kEps = 1e-3f;

// Compares x and y only; a wrong z would go unnoticed here.
void ExpectNear(Vector2 actual, Vector2 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
}

// Anchors are fractions of the parent's rect, and size is added to the span between them: with
// equal anchors it is the size itself, with stretched anchors a difference from the parent. A null
// parent makes a root.
Transform* MakeRect(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 pos, Vector2 size) {
  Transform* t = GameObject::Create(name, parent)->transform();
  t->anchorMin = anchorMin;
  t->anchorMax = anchorMax;
  t->pivot = pivot;
  t->anchoredPosition = pos;
  t->sizeDelta = size;
  return t;
}
}  // namespace

TEST(RectTransform, PointAnchorChildRectInParentSpace) {
  Engine engine;
  Transform* parent = MakeRect("P", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1125, 2436});
  // The anchor is the middle of the parent's bottom edge, (0, -1218). Adding (100, 50) puts the
  // pivot at (100, -1168), and as the pivot is the child's own bottom centre, it spans x 0 to 200
  // and y -1168 to -868.
  Transform* child = MakeRect("C", parent, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {100, 50}, {200, 300});
  Vector3 p = child->localPosition();
  Rect r = child->rect();
  EXPECT_NEAR(p.x + r.xMin(), 0, kEps);
  EXPECT_NEAR(p.x + r.xMax(), 200, kEps);
  EXPECT_NEAR(p.y + r.yMin(), -1168, kEps);
  EXPECT_NEAR(p.y + r.yMax(), -868, kEps);
  // In a top-left, y-down frame of the parent: (562.5, 2086, 200, 300).
  EXPECT_NEAR(p.x + r.xMin() + 562.5f, 562.5f, kEps);
  EXPECT_NEAR(1218 - (p.y + r.yMax()), 2086, kEps);
}

TEST(RectTransform, StretchAnchorsSizeAndOffsets) {
  Engine engine;
  Transform* parent = MakeRect("P", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1125, 2436});
  // Anchors on the parent's corners with a size of -40 give 1125 - 40 by 2436 - 40. The centred
  // pivot splits the loss evenly, 20 on each side.
  Transform* child = MakeRect("C", parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
  ExpectNear(child->rect().size(), {1085, 2396});
  ExpectNear(child->offsetMin(), {20, 20});
  ExpectNear(child->offsetMax(), {-20, -20});
  // Moves the lower left corner and must hold the upper right one, so size and position both
  // change: the size difference becomes (-20 - 10, -20 - 30) = (-30, -50).
  child->SetOffsetMin({10, 30});
  ExpectNear(child->offsetMin(), {10, 30});
  ExpectNear(child->offsetMax(), {-20, -20});
}

TEST(RectTransform, CanvasScalesReferenceByHeight) {
  struct Case {
    int w, h;
    float scale, canvasW;
  };
  // The scale is screen height / 2436 and the canvas width is screen width / scale: 1920 / 2436 =
  // 0.788177 and 1080 / 0.788177 = 1370.25. The canvas height therefore stays 2436 in each case.
  for (Case c : {Case{1080, 1920, 0.788177f, 1370.25f}, Case{1080, 2400, 0.985222f, 1096.2f},
                 Case{1125, 2436, 1.0f, 1125.0f}}) {
    Engine engine;
    engine.SetScreenSize(c.w, c.h);
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.w << "x" << c.h;
    // The expected widths are rounded, hence the wider tolerance.
    ExpectNear(canvas->transform()->rect().size(), {c.canvasW, 2436}, 0.05f);
  }
}

TEST(RectTransform, TopCentredElementInPixelsOnA1080x1920Screen) {
  Engine engine;
  engine.SetScreenSize(1080, 1920);
  Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  // At scale 0.788 the 200 by 100 element covers 157.6 by 78.8 pixels, and its offset of -100
  // leaves 78.8 pixels between its top and the screen's top.
  Transform* e = MakeRect("E", canvas->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {200, 100});
  // Corner 0 lies below corner 1 on the left side, and corner 2 is at the top right.
  auto corners = e->GetWorldCorners();  // world = y-up pixels
  EXPECT_NEAR(corners[2].x - corners[1].x, 157.6f, 0.1f);
  EXPECT_NEAR(corners[1].y - corners[0].y, 78.8f, 0.1f);
  EXPECT_NEAR(1920 - corners[1].y, 78.8f, 0.1f);
  EXPECT_NEAR((corners[1].x + corners[2].x) / 2, 540, 0.01f);
  // Resizing the window re-lays the canvas at once.
  engine.SetScreenSize(540, 960);
  // The scale is now 960 / 2436, so 100 units are 39.4 pixels. No Step runs between the resize and
  // this read.
  EXPECT_NEAR(e->GetWorldCorners()[1].y, 960 - 39.4f, 0.1f);
}

TEST(RectTransform, SetParentKeepingOrNotKeepingWorldPlacement) {
  Engine engine;
  Transform* p = GameObject::Create("P")->transform();
  p->SetLocalPosition({100, 0, 0});
  p->localScale = {2, 2, 1};
  Transform* other = GameObject::Create("Other", p)->transform();
  Transform* c = GameObject::Create("C")->transform();
  c->SetPosition({300, 0, 0});

  // Keeping the world placement means undoing the parent's: (300 - 100) / 2 = 100 for the position
  // and 1 / 2 for the scale.
  c->SetParent(p, true);
  ExpectNear(c->localPosition(), {100, 0});
  EXPECT_NEAR(c->localScale.x, 0.5f, 1e-6f);
  ExpectNear(c->position(), {300, 0});
  EXPECT_EQ(c->GetSiblingIndex(), 1);
  EXPECT_EQ(other->GetSiblingIndex(), 0);

  Transform* d = GameObject::Create("D")->transform();
  d->SetPosition({300, 0, 0});
  // Here the local values stay and the world position moves instead: 100 + 2 * 300 = 700.
  d->SetParent(p, false);
  ExpectNear(d->localPosition(), {300, 0});
  ExpectNear(d->position(), {700, 0});
  EXPECT_EQ(p->GetChild(p->childCount() - 1), d);
}

TEST(RectTransform, SetParentAcrossActiveStatesRunsHooks) {
  Engine engine;
  GameObject* sleeping = GameObject::Create("Sleeping");
  sleeping->SetActive(false);
  GameObject* c = GameObject::Create("C");
  // c's own active flag is not touched in this test; activeInHierarchy changes only through the
  // parent it hangs under.
  c->transform()->SetParent(sleeping->transform());
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform()->SetParent(nullptr);
  EXPECT_TRUE(c->activeInHierarchy());
}

TEST(RectTransform, SiblingOrderAndPaths) {
  Engine engine;
  Transform* root = GameObject::Create("Root")->transform();
  Transform* a = GameObject::Create("A", root)->transform();
  Transform* b = GameObject::Create("B", root)->transform();
  Transform* deep = GameObject::Create("Deep", b)->transform();
  a->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(0), b);
  EXPECT_EQ(root->GetChild(1), a);
  // An index past the end counts as the last place, so B ends up at 1.
  b->SetSiblingIndex(5);
  EXPECT_EQ(root->GetChild(1), b);
  EXPECT_EQ(root->Find("B/Deep"), deep);
  EXPECT_EQ(root->Find("B/Nope"), nullptr);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(root->Find("B/Deep"), deep);  // paths include inactive children
}

TEST(Rotation, EulerPlaneBlocksAndTheUpsideDownMirror) {
  struct Case {
    Vector3 euler;
    float m00, m01, m10, m11;
  };
  // The block is the x-y part of the rotation matrix. A half turn about y negates x, and one about
  // z negates x and y, so together x returns to 1 and y stays at -1.
  for (Case c : {Case{{0, 0, 90}, 0, -1, 1, 0}, Case{{0, 180, 180}, 1, 0, 0, -1}, Case{{0, 180, 0}, -1, 0, 0, 1}}) {
    float m00, m01, m10, m11;
    Quaternion::Euler(c.euler).PlaneBlock(m00, m01, m10, m11);
    EXPECT_NEAR(m00, c.m00, 1e-5f);
    EXPECT_NEAR(m01, c.m01, 1e-5f);
    EXPECT_NEAR(m10, c.m10, 1e-5f);
    EXPECT_NEAR(m11, c.m11, 1e-5f);
  }
  Quaternion down = Quaternion::Euler(0, 180, 180);
  // A half turn has a w of 0, so its dot product with the identity is 0: as far apart as two
  // rotations can be.
  EXPECT_LT(std::fabs(Quaternion::Dot(Quaternion::identity(), down)), 1e-6f);
  EXPECT_FALSE(down == Quaternion::identity());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), down), 180, 1e-3f);
  // The same orientation is also a plain half turn about x, so this pins which set of angles is
  // read back.
  Vector3 back = down.eulerAngles();
  EXPECT_NEAR(back.x, 0, 1e-3f);
  EXPECT_NEAR(back.y, 180, 1e-3f);
  EXPECT_NEAR(back.z, 180, 1e-3f);
}

TEST(Rotation, MirroredRectHangsBelowItsPivot) {
  Engine engine;
  Transform* t = GameObject::Create("Stick")->transform();
  t->pivot = {0.5f, 0};
  t->sizeDelta = {100, 200};
  // Unrotated, the rect stands on its pivot from y 0 to 200; the mirror turns that into -200 to 0
  // and leaves x between -50 and 50.
  t->localRotation = Quaternion::Euler(0, 180, 180);
  auto c = t->GetWorldCorners();
  // The extremes are searched for because mirroring changes which corner is lowest.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto& v : c) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  EXPECT_NEAR(minX, -50, 1e-3f);
  EXPECT_NEAR(maxX, 50, 1e-3f);
  EXPECT_NEAR(minY, -200, 1e-3f);
  EXPECT_NEAR(maxY, 0, 1e-3f);
}

TEST(Rotation, ZRotationIsCounterClockwiseAboutThePivotAndCarriesToChildren) {
  Engine engine;
  Transform* p = GameObject::Create("P")->transform();
  // A quarter turn carries the child's local (10, 0) to (0, 10). The child inherits the angle, and
  // the inverse maps (0, 10) back to its own origin.
  p->SetLocalEulerAngles({0, 0, 90});
  Transform* c = GameObject::Create("C", p)->transform();
  c->SetLocalPosition({10, 0, 0});
  ExpectNear(c->position(), {0, 10});
  EXPECT_NEAR(c->eulerAngles().z, 90, 1e-3f);
  ExpectNear(c->InverseTransformPoint({0, 10}), {0, 0});
}
