// Hit testing: transformed quads (rotation, the (0,180,180) mirror, scale),
// masks, canvas groups, canvas order and the camera viewport.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Raycaster.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"

namespace {

using namespace Gs;

class RaycastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvas = canvasGo->AddComponent<Canvas>();
    root = canvasGo->transform();
  }
  // Places a box with its pivot at pos, measured on the canvas even when a parent is given. Both
  // anchors sit on one point, so sizeDelta is the full size and doesn't depend on the parent. The
  // Image makes the box a candidate for hits.
  GameObject* Box(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr,
                  Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* go = GameObject::Create(name, parent ? parent : root);
    Transform* t = go->transform();
    t->anchorMin = t->anchorMax = {0, 0};
    t->pivot = pivot;
    t->SetPosition({pos.x, pos.y, 0});
    t->sizeDelta = size;
    go->AddComponent<Image>();
    return go;
  }
  // Gives the topmost object's name, or "-" for a miss, so a test can compare against plain text.
  std::string Hit(Vector2 p) {
    RaycastResult r = Raycaster::Topmost(engine, p);
    return r.isValid() ? r.gameObject->name : "-";
  }

  // A member, so it exists before SetUp creates the first objects and for as long as the tests use
  // them.
  Engine engine;
  Canvas* canvas = nullptr;
  Transform* root = nullptr;
};

TEST_F(RaycastTest, RotatedQuadIsHitWhereItIsDrawn) {
  GameObject* bar = Box("Bar", {500, 500}, {400, 40});
  // The bar now covers x 480 to 520 and y 300 to 700. The point (690, 500) lies inside the
  // unturned bar, so it would hit if the rotation were ignored; (530, 500) is just 10 past the
  // turned edge.
  bar->transform()->SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: now 40 wide, 400 tall
  struct {
    Vector2 p;
    const char* hit;
  } cases[] = {{{500, 690}, "Bar"}, {{500, 310}, "Bar"}, {{690, 500}, "-"}, {{530, 500}, "-"}};
  for (const auto& c : cases) EXPECT_EQ(Hit(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(RaycastTest, MirroredRectHangsBelowItsPivot) {
  // 100 x 200 with its pivot at the bottom middle, turned (0,180,180): a top-to-bottom mirror.
  GameObject* hero = Box("Hero", {500, 1000}, {100, 200}, nullptr, {0.5f, 0});
  // The two half turns cancel in x and leave y flipped, so the box covers y 800 to 1000 instead of
  // 1000 to 1200. The point (500, 1100) is where it would be without the turn.
  hero->transform()->SetLocalEulerAngles({0, 180, 180});
  struct {
    Vector2 p;
    const char* hit;
  } cases[] = {{{500, 900}, "Hero"}, {{460, 810}, "Hero"}, {{500, 1100}, "-"}, {{560, 900}, "-"}};
  for (const auto& c : cases) EXPECT_EQ(Hit(c.p), c.hit) << c.p.x << "," << c.p.y;
  // The mirror carries down to children: a child above the parent's pivot now lies below it.
  GameObject* hat = Box("Hat", {0, 0}, {40, 40}, hero->transform());
  hat->transform()->anchorMin = hat->transform()->anchorMax = {0.5f, 1};
  // The anchor is 200 above the hero's pivot and the offset adds 20. Mirrored, those 220 go down
  // from 1000, which puts the hat's centre at 780, beyond the hero's own edge at 800.
  hat->transform()->anchoredPosition = {0, 20};
  EXPECT_EQ(Hit({500, 780}), "Hat");
}

TEST_F(RaycastTest, SquashedScaleCoversNothing) {
  GameObject* flat = Box("Flat", {500, 500}, {200, 200});
  // With no width the quad is a line without area and its transform can't be inverted, so even its
  // centre point has to miss.
  flat->transform()->localScale = {0, 1, 1};
  EXPECT_EQ(Hit({500, 500}), "-");
}

TEST_F(RaycastTest, MaskClipsHitsAndChildrenOutsideTheirParentStillCount) {
  GameObject* view = Box("View", {500, 500}, {200, 200});
  // Covers y 500 to 900 while the parent ends at 600. The point at 850 is thus on the item only,
  // and 590 is on both, where the child lies on top.
  GameObject* item = Box("Item", {500, 700}, {100, 400}, view->transform());  // pokes out above the parent
  (void)item;
  EXPECT_EQ(Hit({500, 850}), "Item") << "no mask: outside the parent still hits";
  view->AddComponent<RectMask2D>();
  EXPECT_EQ(Hit({500, 850}), "-");
  EXPECT_EQ(Hit({500, 590}), "Item");
}

TEST_F(RaycastTest, CandidatesNeedAnActiveEnabledTargetGraphicAndNoBlockingGroup) {
  GameObject* under = Box("Under", {500, 500}, {200, 200});
  GameObject* over = Box("Over", {500, 500}, {200, 200});
  (void)under;
  EXPECT_EQ(Hit({500, 500}), "Over");
  // Each switch is turned off alone and then back on, so every result comes from one condition. A
  // box that drops out lets the one beneath receive the hit.
  over->GetComponent<Image>()->raycastTarget = false;
  EXPECT_EQ(Hit({500, 500}), "Under");
  over->GetComponent<Image>()->raycastTarget = true;
  over->GetComponent<Image>()->SetEnabled(false);
  EXPECT_EQ(Hit({500, 500}), "Under");
  over->GetComponent<Image>()->SetEnabled(true);
  over->SetActive(false);
  EXPECT_EQ(Hit({500, 500}), "Under");
  over->SetActive(true);

  // A non-blocking group makes the subtree transparent, unless a group below ignores it.
  GameObject* group = GameObject::Create("Group", root);
  auto* cg = group->AddComponent<CanvasGroup>();
  cg->blocksRaycasts = false;
  over->transform()->SetParent(group->transform());
  EXPECT_EQ(Hit({500, 500}), "Under");
  // The box's own group cuts it off from the groups above, so the parent's blocksRaycasts = false
  // no longer reaches it.
  over->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_EQ(Hit({500, 500}), "Over");
  cg->SetEnabled(false);
  EXPECT_EQ(Hit({500, 500}), "Over");

  // A graphic-less object is never hit.
  GameObject* empty = GameObject::Create("Empty", root);
  // Big enough to cover the point and last among its siblings, so it would win if an object
  // without a graphic could be hit.
  empty->transform()->sizeDelta = {3000, 3000};
  EXPECT_EQ(Hit({500, 500}), "Over");
}

TEST_F(RaycastTest, LaterSiblingsAndHigherCanvasesAreOnTop) {
  Box("First", {500, 500}, {200, 200});
  GameObject* second = Box("Second", {500, 500}, {200, 200});
  EXPECT_EQ(Hit({500, 500}), "Second");
  // Sibling order decides within one canvas: moved to the front of the list, Second is drawn first
  // and ends up underneath.
  second->transform()->SetAsFirstSibling();
  EXPECT_EQ(Hit({500, 500}), "First");

  GameObject* popupGo = GameObject::Create("Popup");
  auto* popup = popupGo->AddComponent<Canvas>();
  Box("PopupPanel", {500, 500}, {200, 200}, popupGo->transform());
  EXPECT_EQ(Hit({500, 500}), "PopupPanel");
  // While the sorting orders are equal the canvas created later wins. A lower order puts the whole
  // popup canvas beneath the other, whatever the creation order.
  popup->sortingOrder = -1;
  EXPECT_EQ(Hit({500, 500}), "First");
  auto all = Raycaster::All(engine, {500, 500});
  ASSERT_EQ(all.size(), 3u);
  // The list runs from topmost to bottommost, so the popup's panel comes last, behind First and
  // Second.
  EXPECT_EQ(all.back().gameObject->name, "PopupPanel");
}

TEST_F(RaycastTest, CameraViewportShiftMovesHitsWithThePicture) {
  Box("Target", {100, 100}, {100, 100});
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  // The target moves from x 50 to 150 over to 162.5 to 262.5. So 70 hits only without the shift
  // and 250 only with it.
  cam->rect.x = 0.1f;  // the picture moves right by 112.5 px
  EXPECT_EQ(Hit({70, 100}), "-");
  EXPECT_EQ(Hit({250, 100}), "Target");
}

TEST_F(RaycastTest, CanvasScalesWithTheScreenHeight) {
  engine.SetScreenSize(1080, 1920);  // s = 1920 / 2436
  GameObject* b = GameObject::Create("TopButton", root);
  Transform* t = b->transform();
  t->anchorMin = t->anchorMax = {0.5f, 1};
  t->pivot = {0.5f, 1};
  t->anchoredPosition = {0, -100};
  t->sizeDelta = {200, 100};
  b->AddComponent<Image>();
  // About 0.788, taken from the heights alone. The button's top edge is then at y = 1841.2, its
  // bottom at 1762.4, and its half width is 78.8: an offset of 78 hits and 80 misses.
  float s = 1920.0f / 2436.0f;
  // 157.6 x 78.8 px, top edge 78.8 px below the top of the screen, centred at x = 540.
  EXPECT_EQ(Hit({540, 1920 - 100 * s - 1}), "TopButton");
  EXPECT_EQ(Hit({540 + 78, 1920 - 150 * s}), "TopButton");
  EXPECT_EQ(Hit({540 + 80, 1920 - 150 * s}), "-");
  // This and the next check are one pixel above the top edge and one below the bottom, so a small
  // error in scale or anchoring would show.
  EXPECT_EQ(Hit({540, 1920 - 100 * s + 1}), "-");
  EXPECT_EQ(Hit({540, 1920 - 200 * s - 1}), "-");
}

}  // namespace
