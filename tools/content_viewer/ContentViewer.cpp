// content_viewer: loads the packed content the way the game's start-up does
// and writes contact sheets of it as PNG, so the content can be checked by
// eye on a machine without a display.
//
//   content_viewer [--ab-local DIR] [--out DIR]
//
// It points the bundle layer at DIR (default: the build's ab_local/), asks
// the asset manager for the four packages "spriteatlas"/"spriteatlas",
// "uitemplate"/"uitemplate", "csv"/"csv" and "music"/"clip" with one
// callback each, and steps a headless engine until all four have reported
// under their exact names. Then it instantiates the UI templates (without
// their views, whose code belongs to the game) and writes into the output
// folder (default: the build's content_sheets/):
//   atlas_<Atlas>.png   every sprite of every atlas, at native size or fitted
//   backgrounds.png     the nine themes: BgView as its view shows theme n, the foreground strip
//   home.png            the start-up tree (windows, background, home, curve root) in four states
//   popups.png          the hero shop with its 26 items, the cherry shop and the classic tutorial over the home screen
//   heroes.png          the 26 heroes, idle and in stride, drawn by FigureGraphic with their skins
//   animations.png      frames of every figure animation, the hand bone marked
//   curves.png          the curves of CurveRoot, plotted
//   texts.png           every language key in the three tables, in the packed font
// Exit status 0 when every package reported and every sheet was written.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/bundle/BundlePaths.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReferenceScreen.h"
#include "engine/figure/AnimationState.h"
#include "engine/figure/BoneFollower.h"
#include "engine/figure/FigureData.h"
#include "engine/figure/FigureGraphic.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/sdl/SdlApp.h"
#include "engine/sdl/SdlCodecs.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/UITemplate.h"
#include "engine/ui/Canvas.h"
#include "framework/bundle/SingleABLoader.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "game/ui/CurveMono.h"
#include "game/ui/GameUIComponentTypes.h"
#include "helper/asset/AssetManager.h"
#include "helper/asset_hooks/TemplateAssetHooks.h"
#include "helper/csv/CSVDataHelper.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using namespace Gs;
using VoGameFrameworkHelper::AssetManager;

// The off-screen window and the canvas reference resolution both use this size, so one sheet unit
// is one pixel until Begin has to shrink a sheet that is wider or taller.
constexpr int kWindow = 2560;                  // the square window every sheet is drawn in
constexpr float kRefW = kReferenceScreenWidth, kRefH = kReferenceScreenHeight;  // the game's reference canvas
const Color kSheetBg = Color::FromBytes(32, 33, 39);
const Color kCellBg = Color::FromBytes(58, 61, 70);
const Color kInk = Color::FromBytes(230, 232, 238);
const Color kDim = Color::FromBytes(150, 155, 168);

// ---------------------------------------------------------------------------
// [SECTION] Scene helpers (top-left coordinates, y down, in sheet units)
// ---------------------------------------------------------------------------

GameObject* Node(Transform* parent, const std::string& name, float x, float y, float w, float h) {
  // Both anchors and the pivot sit at the parent's top-left corner. With the two anchors equal,
  // sizeDelta is the plain size. The canvas counts y upwards, so y is negated: a node asked for at
  // (24, 90) gets the anchored position (24, -90).
  GameObject* go = GameObject::Create(name, parent);
  Transform* t = go->transform();
  t->anchorMin = t->anchorMax = {0, 1};
  t->pivot = {0, 1};
  t->anchoredPosition = {x, -y};
  t->sizeDelta = {w, h};
  return go;
}

// No sprite is set, so the colour alone paints the node's rectangle. The node must not already
// carry an Image.
Image* Fill(GameObject* go, Color color) {
  auto* image = go->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = false;
  return image;
}

// A label through the template type, in the packed font.
void Label(Transform* parent, const std::string& text, float x, float y, float w, float h, int size, Color color,
           const char* align = "UpperLeft") {
  // The properties are built as JSON in the form a template uses, so the font is looked up by name
  // just as it is for the game's own texts. The "Text" type must be registered before the first
  // sheet begins, because the function found is called at once.
  GameObject* go = Node(parent, "Label", x, y, w, h);
  const Json props = {{"type", "Text"},      {"text", text},  {"font", "GameFont"},
                      {"fontSize", size},    {"alignment", align},
                      {"color", {color.r, color.g, color.b, color.a}}, {"raycastTarget", false}};
  ComponentRegistry::Find("Text")(*go, props);
}

// A picture of a sprite inside a box: at native size when it fits, else scaled down.
void SpriteIn(Transform* parent, const std::shared_ptr<Sprite>& sprite, float x, float y, float w, float h) {
  // The factor is capped at 1, so small sprites are never enlarged. A 300x150 sprite in a 230x230
  // box gives min(1, 0.767, 1.533) = 0.767, so it is drawn at 230x115 and moved down 57.5 units to
  // stay centred. The sprite must not be null, and its sides must not be zero.
  const float sw = sprite->rect().width, sh = sprite->rect().height;
  const float fit = std::min({1.0f, w / sw, h / sh});
  GameObject* go = Node(parent, sprite->name, x + (w - sw * fit) / 2, y + (h - sh * fit) / 2, sw * fit, sh * fit);
  go->AddComponent<Image>()->sprite = sprite;
}

// Natural order: "juese_2" before "juese_10".
bool NaturalLess(const std::string& a, const std::string& b) {
  // Two cursors walk the names together, because digit runs of equal value can differ in length
  // and the positions may drift apart.
  size_t i = 0, k = 0;
  while (i < a.size() && k < b.size()) {
    if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[k]))) {
      size_t i2 = i, k2 = k;
      while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
      while (k2 < b.size() && std::isdigit(static_cast<unsigned char>(b[k2]))) ++k2;
      // Whole digit runs are compared as numbers: for "juese_2" and "juese_10" this is 2 against
      // 10, where a plain character comparison would put '1' before '2'. std::stoul throws when a
      // run exceeds unsigned long, so numbers in names have to stay within that range.
      const unsigned long na = std::stoul(a.substr(i, i2 - i)), nb = std::stoul(b.substr(k, k2 - k));
      if (na != nb) return na < nb;
      // Equal numbers decide nothing, so each cursor jumps behind its own run and the comparison
      // goes on with the text after it.
      i = i2;
      k = k2;
    } else {
      if (a[i] != b[k]) return a[i] < b[k];
      ++i;
      ++k;
    }
  }
  // One name is used up here, and the one with less left comes first: "Bg_1" (0 left) goes before
  // "Bg_1_1" (2 left). Identical names give false, as the strict ordering of std::sort requires.
  return a.size() - i < b.size() - k;
}

// ---------------------------------------------------------------------------
// [SECTION] The viewer
// ---------------------------------------------------------------------------

class Viewer {
 public:
  // The engine and the app are held by reference and must outlive the viewer. The canvas stays
  // null until LoadPackagesLikeStartUp has succeeded, so that call has to come before the sheets.
  Viewer(Engine& e, SdlApp& a, fs::path out) : engine(e), app(a), outDir(std::move(out)) {}

  bool LoadPackagesLikeStartUp();
  bool AtlasSheets();
  bool BackgroundSheet();
  bool HomeSheet();
  bool PopupSheet();
  bool CutSheet();
  bool HeroSheet();
  bool AnimationSheet();
  bool CurveSheet();
  bool TextSheet();

 private:
  // A sheet of w x h units; drawn scaled down when larger than the window.
  struct Sheet {
    // Child of the canvas and parent of what the sheet shows. Write destroys it, so pointers to
    // nodes below it are dead once Write returns.
    GameObject* root = nullptr;
    // Size in sheet units, including the extra height Begin adds, and the factor that makes it fit
    // the window. Write multiplies them to find the area to cut out.
    float w = 0, h = 0, scale = 1;
    Transform* t() const { return root->transform(); }
  };
  // Begin and Write form a pair: Begin makes the root, the sheet method fills it, and nothing is
  // rendered before Write.
  Sheet Begin(const std::string& title, float w, float h);
  bool Write(Sheet& sheet, const std::string& file);
  std::shared_ptr<UITemplate> Template(const std::string& name);
  // Returns null after noting the failure in `failed`, so a caller may go on with the rest of its
  // sheet or give up.
  GameObject* Instance(const std::string& name, Transform* parent);
  // A 1125 x 2436 phone screen at `scale`, clipped to itself.
  Transform* Screen(Transform* parent, float x, float y, float scale);
  void ShowTheme(GameObject* bgView, int n);
  FigureGraphic* Hero(Transform* parent, int hero, const std::string& animation, float time, float x, float y,
                      float scale);

  Engine& engine;
  SdlApp& app;
  fs::path outDir;
  // Shared parent of the sheets. Write empties it of one sheet before the next is begun, as they
  // would otherwise overlap at the same corner.
  Canvas* canvas = nullptr;
  // Set by the helpers when a template, sprite, skin or curve is missing, and never cleared. From
  // then on every Write still saves its picture but returns false, so the exit status reports the
  // gap while the sheets remain available to look at.
  bool failed = false;
};

bool Viewer::LoadPackagesLikeStartUp() {
  struct Package {
    const char* fileName;
    const char* bundleName;
    // The exact name the callback must receive; a report under another name leaves the package
    // unloaded.
    const char* reported;
    bool loaded = false;
  };
  Package packages[4] = {{"spriteatlas", "spriteatlas", "spriteatlas/spriteatlas.ab"},
                         {"uitemplate", "uitemplate", "uitemplate/uitemplate.ab"},
                         {"csv", "csv", "csv/csv.ab"},
                         {"music", "clip", "music/clip.ab"}};
  for (Package& p : packages) {
    // The callback keeps a reference to its entry, so the array must stay in place while the
    // frames are stepped. Its entries are changed by the callbacks and read by `all`.
    AssetManager::Instance()->LoadAssetBundle(p.fileName, p.bundleName, [&p](const std::string& name) {
      if (name == p.reported) p.loaded = true;
    });
  }
  auto all = [&] { return std::all_of(std::begin(packages), std::end(packages), [](const Package& p) { return p.loaded; }); };
  int frames = 0;
  // The loads finish while the engine is stepped, so waiting without Step would make no progress.
  // The frame limit turns a package that never reports into an error message instead of an endless
  // loop; the yield gives other threads a chance to run in between.
  for (; !all() && frames < 100000; ++frames) {
    engine.Step();
    std::this_thread::yield();
  }
  for (const Package& p : packages) {
    if (!p.loaded) std::fprintf(stderr, "content_viewer: %s never reported\n", p.reported);
  }
  if (!all()) return false;
  std::printf("content_viewer: the four packages reported after %d frames\n", frames);

  // The camera and canvas are made after the packages have arrived, so a failed load returns
  // without them. The camera clears to the sheet colour.
  GameObject* cam = GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<Camera>()->backgroundColor = kSheetBg;
  GameObject* canvasGo = GameObject::Create("MainCanvas");
  canvasGo->tag = "MainCanvas";
  canvas = canvasGo->AddComponent<Canvas>();
  canvas->referenceResolution = {kWindow, kWindow};
  // The window is created as a kWindow square in main, which matches the reference resolution set
  // above and gives a canvas scale of 1.
  canvas->ApplyScreen(app.width(), app.height());  // one sheet unit per pixel
  return true;
}

Viewer::Sheet Viewer::Begin(const std::string& title, float w, float h) {
  Sheet s;
  s.w = w;
  // The height grows, but the origin stays at the top edge. Callers therefore start their content
  // at about y = 80 or 90 to clear the title, and the added 70 units end up as room at the bottom.
  s.h = h + 70;
  // The tighter side decides. With a 1125 x 2436 screen the background sheet is 1140.5 x 2582.4
  // units, so the scale is 2560 / 2582.4 = 0.991; sheets that already fit keep 1.
  s.scale = std::min(1.0f, std::min(kWindow / s.w, kWindow / s.h));
  s.root = Node(canvas->transform(), title, 0, 0, s.w, s.h);
  // Scaling the root lets the callers keep working in unscaled sheet units. The pivot is the
  // top-left corner, so the sheet shrinks towards it, and Write relies on that when it cuts from
  // pixel (0, 0).
  s.root->transform()->localScale = {s.scale, s.scale, 1};
  Fill(s.root, kSheetBg);
  Label(s.t(), title, 24, 14, s.w - 48, 50, 34, kInk);
  return s;
}

bool Viewer::Write(Sheet& s, const std::string& file) {
  // The step must come before rendering, and the pixels are read after it; a picture taken without
  // the step would show figures, followers and texts that are not yet in place.
  engine.Step();  // hooks run, followers find their bones, texts lay out
  app.RenderFrame();
  const std::vector<uint8_t> px = app.ReadPixels();
  // Rounding up keeps a partly covered last column or row. The limit to the window size is needed
  // because a sheet scaled to exactly 2560 may come out a hair larger in float arithmetic and
  // round up to 2561, which would read past the pixel buffer.
  const int w = std::min(app.width(), static_cast<int>(std::ceil(s.w * s.scale)));
  const int h = std::min(app.height(), static_cast<int>(std::ceil(s.h * s.scale)));
  std::vector<uint8_t> crop(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // Rows are copied one at a time because the two buffers differ in stride: app.width() * 4 bytes
  // in the source, w * 4 in the cut-out.
  for (int y = 0; y < h; ++y) {
    std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y) * app.width() * 4, static_cast<size_t>(w) * 4,
                crop.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
  }
  // Done before saving, so the canvas is cleared for the next sheet even when the file cannot be
  // written.
  Object::DestroyImmediate(s.root);
  const fs::path path = outDir / file;
  std::string error;
  if (!Sdl::SavePNG(path.string(), w, h, crop.data(), error)) {
    std::fprintf(stderr, "content_viewer: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::printf("content_viewer: wrote %s (%dx%d)\n", path.c_str(), w, h);
  // The picture is on disk by now; false here means that something noted earlier was missing from
  // this or a previous sheet.
  return !failed;
}

std::shared_ptr<UITemplate> Viewer::Template(const std::string& name) {
  // As GameUIHelper.CreateOneUITemplate: not cached, a new template per call.
  auto t = AssetManager::Instance()->LoadObject<UITemplate>("uitemplate", "uitemplate", name, false, ".json");
  if (!t) {
    std::fprintf(stderr, "content_viewer: no UI template %s\n", name.c_str());
    failed = true;
  }
  return t;
}

GameObject* Viewer::Instance(const std::string& name, Transform* parent) {
  // The template is held just for the length of this call, while the object made from it lives on
  // under `parent`.
  std::shared_ptr<UITemplate> t = Template(name);
  if (!t) return nullptr;
  std::string error;
  GameObject* go = t->InstantiateWithoutView(parent, &error);
  if (!go) {
    std::fprintf(stderr, "content_viewer: %s\n", error.c_str());
    failed = true;
  }
  return go;
}

Transform* Viewer::Screen(Transform* parent, float x, float y, float scale) {
  // The frame is a sibling made before the screen, and 3 units larger on each side, so it shows as
  // a thin border. At scale 0.5 a 562.5 x 1218 screen gets a 568.5 x 1224 frame.
  GameObject* frame = Node(parent, "Frame", x - 3, y - 3, kRefW * scale + 6, kRefH * scale + 6);
  Fill(frame, Color::FromBytes(90, 94, 104));
  // The screen keeps the full reference size and is shrunk by its local scale, so templates placed
  // in it lay themselves out as on the game's canvas. Giving it the small size directly would
  // change their anchored layout.
  GameObject* screen = Node(parent, "Screen", x, y, kRefW, kRefH);
  screen->transform()->localScale = {scale, scale, 1};
  Fill(screen, Color::black());
  // Parts of a view that reach beyond the phone screen are cut off here and do not run into the
  // neighbouring screens.
  screen->AddComponent<RectMask2D>();
  return screen->transform();
}

// What the background view does on "AfterRefreshBg" for theme n.
void Viewer::ShowTheme(GameObject* bgView, int n) {
  auto atlas = AssetManager::Instance()->LoadObject<SpriteAtlas>("spriteatlas", "spriteatlas", "GameBgAtlas", false,
                                                                 ".spriteatlas");
  // A null view is accepted, so the result of Instance can be passed straight in; the failure is
  // recorded and the screen is left as it is.
  if (!atlas || !bgView) {
    failed = true;
    return;
  }
  Transform* t = bgView->transform();
  auto image = [&](const char* path) { return t->Find(path)->gameObject()->GetComponent<Image>(); };
  // Hidden decorations return before the sprite lookup, because most themes have no such sprite
  // and a lookup would report it as missing.
  auto set = [&](const char* path, const std::string& sprite, bool shown) {
    Image* img = image(path);
    img->gameObject()->SetActive(shown);
    if (!shown) return;
    img->sprite = atlas->GetSprite(sprite);
    if (!img->sprite) {
      std::fprintf(stderr, "content_viewer: no sprite %s\n", sprite.c_str());
      failed = true;
      return;
    }
    // Has to follow the sprite assignment, as the size is taken from the sprite.
    img->SetNativeSize();
  };
  const std::string num = std::to_string(n);
  // The main picture keeps the size its template gives it; the decorations alone take their native
  // size. Theme 3 thus shows Bg_3 with Bg_3_1 and hides the second decoration, while theme 2 shows
  // Bg_2 alone.
  image("BgImg")->sprite = atlas->GetSprite("Bg_" + num);
  set("BgDecoration1", "Bg_" + num + "_1", n == 1 || n == 3 || n == 8);
  set("BgDecoration2", "Bg_1_2", n == 1);
}

FigureGraphic* Viewer::Hero(Transform* parent, int hero, const std::string& animation, float time, float x, float y,
                            float scale) {
  // The node's pivot is the figure's origin: its feet.
  GameObject* go = Node(parent, "Hero", x, y, 0, 0);
  // The node has no size of its own, so (x, y) is exactly where the figure's origin lands, and
  // scaling leaves that point in place.
  go->transform()->localScale = {scale, scale, 1};
  const Json props = {{"type", "FigureGraphic"},
                      {"figure", "HeroFigureData"},
                      {"atlas", "HeroFigure"},
                      {"skin", "juese_" + std::to_string(hero)},
                      {"animation", animation},
                      {"loop", true},
                      {"freeze", true},
                      {"raycastTarget", false}};
  // A skin or animation that cannot be set up may throw. Catching it here costs one figure and
  // lets the rest of the sheet be drawn; callers must check for null.
  try {
    ComponentRegistry::Find("FigureGraphic")(*go, props);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content_viewer: hero %d: %s\n", hero, e.what());
    failed = true;
    return nullptr;
  }
  auto* figure = go->GetComponent<FigureGraphic>();
  // A fresh figure stands at the start of its animation, so one update by `time` seconds brings it
  // to the wanted pose.
  figure->Update(time);
  return figure;
}

// ---- sheets ----

bool Viewer::AtlasSheets() {
  struct AtlasLayout {
    const char* name;
    // The cell size is chosen per atlas to suit its sprites, and it also decides how many columns
    // fit.
    float cellW, cellH;
  };
  const AtlasLayout layouts[] = {
      {"GameMainAtlas", 230, 230}, {"GameBgAtlas", 300, 600}, {"GameFgAtlas", 600, 330}, {"HeroFigure", 150, 150}};
  bool ok = true;
  for (const AtlasLayout& l : layouts) {
    // Loaded as the game loads its atlases: not cached, the sprite-atlas suffix.
    auto atlas = AssetManager::Instance()->LoadObject<SpriteAtlas>("spriteatlas", "spriteatlas", l.name, false,
                                                                   ".spriteatlas");
    // A missing atlas costs its own sheet; the remaining ones are still written and the method
    // returns false at the end.
    if (!atlas) {
      std::fprintf(stderr, "content_viewer: no atlas %s\n", l.name);
      ok = false;
      continue;
    }
    std::vector<std::string> names;
    for (const auto& [n, s] : atlas->sprites) names.push_back(n);
    std::sort(names.begin(), names.end(), NaturalLess);
    const float gap = 12, labelH = 44;
    // Cells of 230 give 2460 / 242 = 10 columns and cells of 600 give 4. The 2460 leaves room for
    // the margins within the window width, and the lower limit of 1 keeps the divisions below
    // valid.
    const int columns = std::max(1, static_cast<int>(2460 / (l.cellW + gap)));
    // Division rounded up: 25 sprites in 10 columns give (25 + 9) / 10 = 3 rows, and an empty
    // atlas gives 0.
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    const float w = 24 * 2 + static_cast<float>(columns) * (l.cellW + gap);
    const float h = 80 + static_cast<float>(rows) * (l.cellH + labelH + gap);
    Sheet s = Begin(std::string(l.name) + "  (" + std::to_string(names.size()) + " sprites)", w, h);
    for (size_t i = 0; i < names.size(); ++i) {
      const auto sprite = atlas->GetSprite(names[i]);
      // Cells fill row by row. With 10 columns of 230 x 230 cells, sprite 12 is in column 2 of row
      // 1, at x = 24 + 2 * 242 = 508 and y = 80 + 286 = 366.
      const float x = 24 + static_cast<float>(i % static_cast<size_t>(columns)) * (l.cellW + gap);
      const float y = 80 + static_cast<float>(i / static_cast<size_t>(columns)) * (l.cellH + labelH + gap);
      Fill(Node(s.t(), "Cell", x, y, l.cellW, l.cellH), kCellBg);
      SpriteIn(s.t(), sprite, x, y, l.cellW, l.cellH);
      const Rect r = sprite->rect();
      Label(s.t(), names[i], x, y + l.cellH + 2, l.cellW, 22, 17, kInk);
      Label(s.t(), std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)), x,
            y + l.cellH + 22, l.cellW, 20, 15, kDim);
    }
    // Write stands on the left of && so that it runs even after an earlier atlas has failed.
    ok = Write(s, std::string("atlas_") + l.name + ".png") && ok;
  }
  return ok;
}

bool Viewer::BackgroundSheet() {
  const float k = 0.3f, cellW = kRefW * k, cellH = kRefH * k, gap = 40;
  Sheet s = Begin("BgView, themes 1-9, with Fg_n below", 3 * cellW + 2 * gap + 48,
                  3 * (cellH + 50) + 2 * gap + 90);
  auto fgAtlas = AssetManager::Instance()->LoadObject<SpriteAtlas>("spriteatlas", "spriteatlas", "GameFgAtlas", false,
                                                                   ".spriteatlas");
  // The themes are still drawn, without their foreground strips, and Write then returns false.
  if (!fgAtlas) failed = true;
  for (int n = 1; n <= 9; ++n) {
    // Themes count from 1 and cells from 0, hence n - 1: theme 5 goes to column 1 of row 1, the
    // middle of the sheet.
    const float x = 24 + static_cast<float>((n - 1) % 3) * (cellW + gap);
    const float y = 90 + static_cast<float>((n - 1) / 3) * (cellH + 50 + gap);
    Transform* screen = Screen(s.t(), x, y, k);
    ShowTheme(Instance("BgView", screen), n);
    // The play view's three strips, bottom-aligned, side by side.
    if (fgAtlas) {
      // The offsets -1, 0 and 1 put one strip in the middle and one on either side; what sticks
      // out is clipped by the mask of the screen.
      for (int strip = -1; strip <= 1; ++strip) {
        GameObject* fg = GameObject::Create("Fg", screen);
        Transform* t = fg->transform();
        t->anchorMin = t->anchorMax = {0.5f, 0};
        t->pivot = {0.5f, 0};
        auto* img = fg->AddComponent<Image>();
        img->sprite = fgAtlas->GetSprite("Fg_" + std::to_string(n));
        img->raycastTarget = false;
        if (!img->sprite) failed = true;
        if (img->sprite) img->SetNativeSize();
        // The step is the strip's own width, which is known only after SetNativeSize has run, so
        // this line must stay below it.
        t->anchoredPosition = {static_cast<float>(strip) * t->sizeDelta.x, 0};
      }
    }
    // Names the decorations for the caption, and so has to agree with the themes for which
    // ShowTheme turns them on: 1, 3 and 8.
    const char* deco = n == 1 ? "Bg_1_1, Bg_1_2" : n == 3 ? "Bg_3_1" : n == 8 ? "Bg_8_1" : "no decoration";
    Label(s.t(), "Bg_" + std::to_string(n) + " + " + deco + " / Fg_" + std::to_string(n), x, y + cellH + 8, cellW, 34,
          22, kInk, "UpperCenter");
  }
  return Write(s, "backgrounds.png");
}

bool Viewer::HomeSheet() {
  struct State {
    int theme;
    const char* title;
    bool guideOpen;
    float mask;  // the mask view's alpha; below 0: no mask view
  };
  // Themes 1, 3 and 8 are those with decorations, so the home screen is seen over each of them;
  // theme 6 has none and serves for the mask.
  const State states[] = {{1, "home, theme 1", false, -1},
                          {3, "tutorial menu open, theme 3", true, -1},
                          {8, "home, theme 8", false, -1},
                          {6, "mask view at alpha 0.6, theme 6", false, 0.6f}};
  const float k = 0.5f, cellW = kRefW * k, cellH = kRefH * k, gap = 36;
  Sheet s = Begin("Start-up tree: MainGameWindow > BgView, HomeView, CurveRoot; PopupWindow > MaskView",
                  4 * cellW + 3 * gap + 48, cellH + 150);
  for (size_t i = 0; i < 4; ++i) {
    const State& st = states[i];
    const float x = 24 + static_cast<float>(i) * (cellW + gap), y = 90;
    Transform* screen = Screen(s.t(), x, y, k);
    // The window container "Main", then the tree start-up builds under it.
    GameObject* main = GameObject::Create("Main", screen);
    // Anchors at opposite corners with a zero sizeDelta stretch the container over the whole
    // screen. Node would pin it to the top-left corner instead, which is why it is not used here.
    main->transform()->anchorMin = {0, 0};
    main->transform()->anchorMax = {1, 1};
    main->transform()->sizeDelta = {0, 0};
    GameObject* mainWindow = Instance("MainGameWindow", main->transform());
    // Made after the main window, so it is the later sibling and the mask view inside it covers
    // the home screen.
    GameObject* popupWindow = Instance("PopupWindow", main->transform());
    if (!mainWindow || !popupWindow) return false;
    GameObject* bg = Instance("BgView", mainWindow->transform());
    GameObject* home = Instance("HomeView", mainWindow->transform());
    GameObject* curves = Instance("CurveRoot", mainWindow->transform());
    if (!bg || !home || !curves) return false;
    curves->name = "CurveRoot";
    ShowTheme(bg, st.theme);
    // The home view shows its privacy button before its first frame.
    home->transform()->Find("PrivacyBtn")->gameObject()->SetActive(true);
    if (st.guideOpen) {
      home->transform()->Find("SubGuideView")->gameObject()->SetActive(true);
      // The two buttons are set to their place and full size by hand, since a still picture runs
      // no opening motion that would bring them there.
      for (const char* b : {"SubGuideView/Menu/RealStickGuideBtn", "SubGuideView/Menu/RealSlashGuideBtn"}) {
        Transform* btn = home->transform()->Find(b);
        btn->anchoredPosition = {0, 0};
        btn->localScale = {1, 1, 1};
      }
    }
    // Any value from 0 up creates the mask view; the negative entries in the table leave the popup
    // window empty.
    if (st.mask >= 0) {
      GameObject* mask = Instance("MaskView", popupWindow->transform());
      if (!mask) return false;
      mask->transform()->Find("Mask")->gameObject()->GetComponent<CanvasGroup>()->alpha = st.mask;
    }
    Label(s.t(), st.title, x, y + cellH + 10, cellW, 34, 24, kInk, "UpperCenter");
  }
  return Write(s, "home.png");
}

// The popups as their views lay them out: the first four rows of the hero
// list (two owned heroes, the rest priced), the cherry shop, and the
// tutorial's platforms, stick, cherry and hero as its first stage places them.
bool Viewer::PopupSheet() {
  const float k = 0.5f, cellW = kRefW * k, cellH = kRefH * k, gap = 36;
  const char* titles[] = {"HeroShopView, its first 8 ShopItem", "CherryShopView", "GuideView, first stage"};
  Sheet s = Begin("Popups over the home screen, as their views place their parts", 3 * cellW + 2 * gap + 48, cellH + 150);
  for (int i = 0; i < 3; ++i) {
    const float x = 24 + static_cast<float>(i) * (cellW + gap), y = 90;
    Transform* screen = Screen(s.t(), x, y, k);
    GameObject* bg = Instance("BgView", screen);
    GameObject* home = Instance("HomeView", screen);
    if (!bg || !home) return false;
    // Gives themes 2, 5 and 8 for the three screens.
    ShowTheme(bg, 2 + 3 * i);
    Label(s.t(), titles[i], x, y + cellH + 10, cellW, 34, 24, kInk, "UpperCenter");
    if (i == 0) {
      GameObject* shop = Instance("HeroShopView", screen);
      if (!shop) return false;
      Transform* content = shop->transform()->Find("NeedHide/Scroll/Content");
      const std::shared_ptr<SpriteAtlas> atlas = AssetManager::Instance()->LoadObject<SpriteAtlas>(
          "spriteatlas", "spriteatlas", "GameMainAtlas", false, ".spriteatlas");
      if (!atlas) return false;
      // Hero numbers in list order, with the price at the same index in the array below. Both must
      // hold as many entries as the loop makes items.
      const int order[] = {1, 2, 3, 4, 5, 13, 6, 19};
      const int price[] = {0, 25, 75, 150, 250, 300, 400, 400};
      for (int n = 0; n < 8; ++n) {
        GameObject* item = Instance("ShopItem", content);
        if (!item) return false;
        // Two columns at x = -245 and 245 with rows 490 apart, growing downwards: item 5 is in the
        // right column of row 5 / 2 = 2, at y = -980.
        item->transform()->anchoredPosition = {n % 2 == 0 ? -245.0f : 245.0f, -490.0f * static_cast<float>(n / 2)};
        // An owned hero shows its icon, any other the cherry and the price. The price text is
        // filled in both cases, but it is hidden for heroes 1 and 3.
        const bool owned = order[n] == 1 || order[n] == 3;
        item->transform()->Find("HeroIcon")->gameObject()->SetActive(owned);
        item->transform()->Find("CherryIcon")->gameObject()->SetActive(!owned);
        item->transform()->Find("PriceText")->gameObject()->SetActive(!owned);
        item->transform()->Find("PriceText")->gameObject()->GetComponent<Text>()->text = std::to_string(price[n]);
        // Owned items also get another card picture from the atlas; the rest keep the sprites of
        // their template.
        if (owned) {
          auto* icon = item->transform()->Find("HeroIcon")->gameObject()->GetComponent<Image>();
          icon->sprite = atlas->GetSprite("juese_" + std::to_string(order[n]));
          item->GetComponent<Image>()->sprite = atlas->GetSprite("jiagediban-1");
        }
      }
    } else if (i == 1) {
      if (!Instance("CherryShopView", screen)) return false;
    } else {
      GameObject* guide = Instance("GuideView", screen);
      if (!guide) return false;
      Transform* play = guide->transform()->Find("PlayMove");
      // One x per platform, 600 apart; the node names count from 1, so index p belongs to
      // "Platform" followed by p + 1.
      const float platformX[] = {-300, 300, 900};
      for (int p = 0; p < 3; ++p) {
        play->Find("Platform" + std::to_string(p + 1))->anchoredPosition = {platformX[p], 0};
      }
      play->Find("Platform2/RedArea")->gameObject()->SetActive(true);
      // The hero and the stick share the height 674, so the two have to be changed together.
      play->Find("Hero")->anchoredPosition = {-200, 674};
      Transform* stick = play->Find("Stick1");
      stick->anchoredPosition = {-162, 674};
      stick->sizeDelta = {10, 300};
      Transform* cherry = play->Find("Cherry");
      cherry->gameObject()->SetActive(true);
      // The cherry is lowered from that same height by its own size: one 60 units high would be
      // placed at y = 614.
      cherry->anchoredPosition = {0, 674 - cherry->sizeDelta.y};
      guide->transform()->Find("ClickHand")->gameObject()->SetActive(true);
    }
  }
  return Write(s, "popups.png");
}

// The cut mode's two screens as their templates place them, over a theme:
// the run (platforms, hero, stick, melons and effects where the template
// puts them before the view moves anything) and its tutorial.
bool Viewer::CutSheet() {
  const float k = 0.5f, cellW = kRefW * k, cellH = kRefH * k, gap = 36;
  const char* titles[] = {"CutModePlayView, as its template lays it out", "SlashGuideView over the run"};
  Sheet s = Begin("The cut mode: its run and its tutorial", 2 * cellW + gap + 48, cellH + 150);
  for (int i = 0; i < 2; ++i) {
    const float x = 24 + static_cast<float>(i) * (cellW + gap), y = 90;
    Transform* screen = Screen(s.t(), x, y, k);
    GameObject* bg = Instance("BgView", screen);
    // The background is made first so that the run lies over it. ShowTheme can wait until both
    // exist, because it changes the background in place.
    if (!bg || !Instance("CutModePlayView", screen)) return false;
    // Themes 4 and 7 for the two screens.
    ShowTheme(bg, 4 + 3 * i);
    if (i == 1 && !Instance("SlashGuideView", screen)) return false;
    Label(s.t(), titles[i], x, y + cellH + 10, cellW, 34, 24, kInk, "UpperCenter");
  }
  return Write(s, "cut.png");
}

bool Viewer::HeroSheet() {
  const int columns = 6;
  const float cellW = 380, cellH = 380, gap = 12;
  Sheet s = Begin("The 26 heroes by skin: \"1idle\" and \"4walk\" in stride",
                  48 + columns * (cellW + gap), 90 + static_cast<float>((26 + columns - 1) / columns) * (cellH + gap));
  for (int hero = 1; hero <= 26; ++hero) {
    const float x = 24 + static_cast<float>((hero - 1) % columns) * (cellW + gap);
    const float y = 90 + static_cast<float>((hero - 1) / columns) * (cellH + gap);
    Fill(Node(s.t(), "Cell", x, y, cellW, cellH), kCellBg);
    // Both poses share one cell, at 28% and 72% of its width: 106.4 and 273.6 of 380 units. Their
    // feet stand 50 units above the bottom edge, which leaves room for the caption.
    FigureGraphic* idle = Hero(s.t(), hero, "1idle", 0.3f, x + cellW * 0.28f, y + cellH - 50, 0.95f);
    // If the first pose fails, the second would use the same skin, so the cell stays empty. Hero
    // has already noted the failure.
    if (!idle) continue;
    Hero(s.t(), hero, "4walk", 0, x + cellW * 0.72f, y + cellH - 50, 0.95f);
    Label(s.t(), "juese_" + std::to_string(hero), x + 8, y + cellH - 38, cellW - 16, 32, 22, kInk, "UpperCenter");
  }
  return Write(s, "heroes.png");
}

bool Viewer::AnimationSheet() {
  // The row count 7 appears again in the sheet height and in the loop, so a new animation has to
  // be added in all three places.
  const char* animations[] = {"1idle", "2elongation", "3fall down", "4walk", "zhuan", "kan_idle", "kan_idle2"};
  const int frames = 8, hero = 1;
  // A red dot that follows the hand bone of the figure it is placed under.
  std::shared_ptr<UITemplate> handMarker = UITemplate::Parse("HandMarker", R"({
      "name": "Hand", "sizeDelta": [16, 16],
      "components": [{"type": "Image", "color": "#ff283c", "raycastTarget": false},
                     {"type": "BoneFollower", "figureGraphic": "..", "bone": "juese1", "followBoneRotation": false}]})");
  const float cellW = 240, cellH = 300, gap = 10, labelW = 200;
  Sheet s = Begin("Animations of juese_1, 8 frames each; red dot: a BoneFollower on the hand bone juese1",
                  48 + labelW + frames * (cellW + gap), 90 + 7 * (cellH + gap));
  for (int row = 0; row < 7; ++row) {
    const float y = 90 + static_cast<float>(row) * (cellH + gap);
    // A figure that exists to read the animation's duration before the frames are laid out. It is
    // tiny and placed far outside the sheet, so it does not show in the picture.
    FigureGraphic* probe = Hero(s.t(), hero, animations[row], 0, -1000, -1000, 0.01f);
    const FigureAnimation* anim = probe ? probe->figureData->FindAnimation(animations[row]) : nullptr;
    if (!anim) {
      failed = true;
      continue;
    }
    char title[96];
    std::snprintf(title, sizeof title, "%s\n%.2f s", animations[row], static_cast<double>(anim->duration));
    Label(s.t(), title, 24, y + cellH / 2 - 30, labelW - 10, 80, 26, kInk);
    for (int f = 0; f < frames; ++f) {
      const float x = 24 + labelW + static_cast<float>(f) * (cellW + gap);
      Fill(Node(s.t(), "Cell", x, y, cellW, cellH), kCellBg);
      // Dividing by frames - 1 makes the first frame fall on 0 and the last on the full duration:
      // an animation of 1.4 s is shown in steps of 0.2 s.
      const float t = anim->duration * static_cast<float>(f) / static_cast<float>(frames - 1);
      FigureGraphic* figure = Hero(s.t(), hero, animations[row], t, x + cellW / 2, y + cellH - 40, 1.0f);
      if (!figure) continue;
      // The hand bone, followed through the template types as a run view follows it.
      std::string error;
      // A marker that failed to parse is caught here as well, so the figures are still drawn and
      // the sheet counts as failed.
      if (!handMarker || !handMarker->Instantiate(figure->transform(), &error)) {
        std::fprintf(stderr, "content_viewer: hand marker: %s\n", error.c_str());
        failed = true;
      }
      char when[32];
      std::snprintf(when, sizeof when, "%.2f s", static_cast<double>(t));
      Label(s.t(), when, x, y + cellH - 32, cellW, 28, 18, kDim, "UpperCenter");
    }
  }
  return Write(s, "animations.png");
}

bool Viewer::CurveSheet() {
  // Used as a source of data and not as part of the picture, so it hangs on the canvas beside the
  // sheet and needs its own clean-up below.
  GameObject* root = Instance("CurveRoot", canvas->transform());
  if (!root) return false;
  const float plotW = 560, plotH = 360, gap = 40;
  // The width allows for four plots side by side; further children of the root would be placed
  // beyond the right edge.
  Sheet s = Begin("CurveRoot: the easing curves by name (x: normalised time, y: value; lines at 0 and 1)",
                  48 + 4 * plotW + 3 * gap, plotH + 260);
  for (int i = 0; i < root->transform()->childCount(); ++i) {
    GameObject* child = root->transform()->GetChild(i)->gameObject();
    auto* curve = child->GetComponent<CurveMono>();
    const float x = 24 + static_cast<float>(i) * (plotW + gap), y = 150;
    Label(s.t(), child->name, x, 90, plotW, 44, 32, kInk, "UpperCenter");
    Fill(Node(s.t(), "Plot", x, y, plotW, plotH), kCellBg);
    // Values from -0.25 to 1.75 fill the plot's height.
    auto yOf = [&](float v) { return y + plotH - (v + 0.25f) / 2.0f * plotH; };
    // yOf turns a value into a height within the plot: 0 lands 315 units below its top edge and 1
    // lands at 135, out of 360. Curves that overshoot 1 or dip slightly below 0 therefore stay
    // inside.
    for (float level : {0.0f, 1.0f}) Fill(Node(s.t(), "Axis", x, yOf(level), plotW, 2), kDim);
    // The name and the empty plot remain visible for a child without a curve, which shows where it
    // is missing.
    if (!curve) {
      failed = true;
      continue;
    }
    // Time is stretched by the last key, so curves of different length all span the full plot
    // width.
    const float last = curve->LastKeyTime();
    for (int k = 0; k <= 200; ++k) {
      const float u = static_cast<float>(k) / 200;
      const float v = curve->curve.Evaluate(u * last);
      // The 201 dots are 560 / 200 = 2.8 units apart but 6 wide, so they overlap sideways into a
      // line. Subtracting 3 centres each on its point.
      Fill(Node(s.t(), "Dot", x + u * plotW - 3, yOf(v) - 3, 6, 6), Color::FromBytes(120, 210, 255));
    }
  }
  // Write destroys the sheet alone, so the curve root has to go here, before the picture is taken.
  Object::DestroyImmediate(root);
  return Write(s, "curves.png");
}

bool Viewer::TextSheet() {
  const char* tables[] = {"ChineseSimplified", "French", "English"};
  std::shared_ptr<VoGameFramework::CSV::CSVTable> loaded[3];
  for (int i = 0; i < 3; ++i) {
    loaded[i] = VoGameFrameworkHelper::CSVDataHelper::Instance()->LoadFromAssetBundle("csv", "csv", tables[i], false);
    // Checked before Begin, so a missing table leaves no half-built sheet on the canvas.
    if (!loaded[i]) {
      std::fprintf(stderr, "content_viewer: no table %s\n", tables[i]);
      return false;
    }
  }
  std::vector<std::string> keys;
  // The rows follow the last table, English. A key that one of the other two lacks is shown there
  // as "(missing)".
  for (const auto& row : loaded[2]->DataObjDic()) keys.emplace_back(row->ID());
  const float keyW = 260, colW = 700, rowH = 96;
  // One row more than there are keys leaves room for the column heads. Long tables shrink the
  // whole sheet: 100 keys need 9856 units in height with the part Begin adds, which gives a scale
  // of about 0.26.
  Sheet s = Begin("Language tables in GameFont (\\n shown as a line break, ^ as a comma)", 48 + keyW + 3 * colW,
                  90 + static_cast<float>(keys.size() + 1) * rowH);
  for (int c = 0; c < 3; ++c) Label(s.t(), tables[c], 24 + keyW + static_cast<float>(c) * colW, 80, colW, 40, 26, kDim);
  for (size_t r = 0; r < keys.size(); ++r) {
    const float y = 130 + static_cast<float>(r) * rowH;
    // Every second row gets a stripe, drawn before the labels so that it lies behind them.
    if (r % 2 == 0) Fill(Node(s.t(), "Stripe", 16, y - 6, keyW + 3 * colW + 16, rowH), kCellBg);
    Label(s.t(), keys[r], 24, y, keyW - 10, rowH - 10, 22, kDim);
    for (int c = 0; c < 3; ++c) {
      auto row = loaded[c]->DataObjDic().TryGetValue(keys[r]);
      std::string text = row ? std::string(row->GetValue("LanguageValue")) : "(missing)";
      // Two characters, a backslash and an n, become one line break. The search goes on from the
      // same position, which now holds the line break and cannot match again.
      for (size_t p = text.find("\\n"); p != std::string::npos; p = text.find("\\n", p)) text.replace(p, 2, "\n");
      std::replace(text.begin(), text.end(), '^', ',');
      Label(s.t(), text, 24 + keyW + static_cast<float>(c) * colW, y, colW - 20, rowH - 10, 22, kInk);
    }
  }
  return Write(s, "texts.png");
}

}  // namespace

int main(int argc, char** argv) {
  fs::path abLocal = GAPSTRIDE_DEFAULT_AB_LOCAL, out = GAPSTRIDE_DEFAULT_SHEETS;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option needs a value after it; "--out" as the last argument falls through to the usage
    // message and exit status 2.
    if ((arg == "--ab-local" || arg == "--out") && i + 1 < argc) {
      (arg == "--out" ? out : abLocal) = argv[++i];
    } else {
      std::fprintf(stderr, "usage: content_viewer [--ab-local DIR] [--out DIR]\n");
      return 2;
    }
  }
  std::error_code ec;
  // A folder that already exists is no error, so repeated runs write into the same place.
  fs::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "content_viewer: cannot make %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }
  // Installed before the engine is made, so messages from its construction are seen too. With the
  // console echo off, warnings, errors and exceptions reach stderr through this handler, while
  // plain log lines are not printed by it.
  Debug::AddHandler(
      [](const std::string& message, const std::string&, LogType type) {
        if (type == LogType::Error || type == LogType::Exception || type == LogType::Warning) {
          std::fprintf(stderr, "content_viewer: engine: %s\n", message.c_str());
        }
      },
      false);
  Debug::SetConsoleEcho(false);

  Engine engine;
  // A fixed seed makes the random values repeat from run to run, so that sheets can be compared.
  engine.random().InitState(7);
  SdlAppOptions options;
  options.headless = true;
  options.width = options.height = kWindow;
  // Declared after the engine it refers to and before the viewer, so the viewer is destroyed first
  // and the engine last.
  SdlApp app(engine, options);
  if (!app.ok()) return 1;
  // The root, the asset hooks and the component types must be in place before the viewer loads
  // packages and instantiates templates.
  BundlePaths::SetRoot(abLocal);
  // Stepped as fast as it goes: let each waiting frame finish its read.
  VoGameFramework::AssetHelper::SingleABLoader::SetReadsFinishWithinFrame(true);
  VoGameFrameworkHelper::InstallTemplateAssetHooks();
  RegisterGameUIComponentTypes();

  Viewer viewer(engine, app, out);
  // Without the packages there is no canvas either, so no sheet can be tried.
  if (!viewer.LoadPackagesLikeStartUp()) return 1;
  bool ok = true;
  // The call stands before && so that one failed sheet does not keep the later ones from being
  // written; the failure still reaches the exit status.
  ok = viewer.AtlasSheets() && ok;
  ok = viewer.BackgroundSheet() && ok;
  ok = viewer.HomeSheet() && ok;
  ok = viewer.PopupSheet() && ok;
  ok = viewer.CutSheet() && ok;
  ok = viewer.HeroSheet() && ok;
  ok = viewer.AnimationSheet() && ok;
  ok = viewer.CurveSheet() && ok;
  ok = viewer.TextSheet() && ok;
  return ok ? 0 : 1;
}
