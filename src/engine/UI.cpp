/*
 * Places interface elements, parses coloured text, and turns pointer and key input into button
 * events. Rectangles are worked out on demand by climbing from an element to its root canvas, in
 * canvas units that the canvas's scale factor relates to screen pixels. Input goes through one
 * drawing-order walk: the last matching element drawn wins, and an open modal element cuts off
 * whatever is drawn before it. A press is remembered in a shared table under its pointer id or
 * key, and the matching release takes it out again before telling the button. Buttons count their
 * holds, so each accepted press needs one release.
 */
#include "engine/UI.h"
#include "engine/Application.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/PerWorld.h"
#include "engine/Rendering.h"
#include "engine/World.h"

namespace wr {

// ---- RectTransform ----

glm::vec2 RectTransform::OffsetMin() const {
    // The pivot's share of the size lies before the anchored position and the rest after it:
    // position 10, size 100 and pivot 0.5 give offsets of -40 here and 60 in OffsetMax.
    return AnchoredPosition - SizeDelta * Pivot;
}

glm::vec2 RectTransform::OffsetMax() const {
    return AnchoredPosition + SizeDelta * (glm::vec2(1) - Pivot);
}

void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // The size must be set first, because the position on the next line is derived from it;
    // together they make OffsetMin and OffsetMax return the two arguments.
    SizeDelta = offsetMax - offsetMin;
    AnchoredPosition = offsetMin + SizeDelta * Pivot;
}

// With the anchors on opposite corners SizeDelta is added to the parent's size, so an inset of 10
// stores -20 and a parent 200 wide gives an element 180 wide.
void RectTransform::Stretch(float inset) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    SetOffsets({inset, inset}, {-inset, -inset});
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    // With both anchors on one point the parent's size adds nothing, so SizeDelta is the element's
    // real size.
    AnchorMin = AnchorMax = anchor;
    Pivot = pivot;
    AnchoredPosition = position;
    SizeDelta = size;
}

// Each corner is its anchor's point in the parent plus its offset. In a parent 200 wide starting
// at 0, anchors 0.5, pivot 0.5, position 10 and width 100 give 100 - 40 = 60 and 100 + 60 = 160.
Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 origin = parent.Min();
    const glm::vec2 size(parent.Width, parent.Height);
    const glm::vec2 lo = origin + size * AnchorMin + OffsetMin();
    const glm::vec2 hi = origin + size * AnchorMax + OffsetMax();
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

// The canvas on the object when it is a root canvas; a nested canvas is an ordinary element.
Canvas* rootCanvasOn(const Transform& t) {
    auto* canvas = t.Object().GetComponent<Canvas>();
    if (!canvas)
        return nullptr;
    // Any canvas further up makes this one nested, whether or not that outer canvas is enabled.
    for (const Transform* up = t.Parent(); up; up = up->Parent())
        if (up->Object().GetComponent<Canvas>())
            return nullptr;
    return canvas;
}

// The rectangle of an object in canvas units: its parent's, narrowed by its own RectTransform; the root
// canvas's whole area at the top (the screen when there is no canvas). Climbs without allocating.
Rect canvasRectOf(const Transform& t) {
    // The climb stops here, so a RectTransform on the root canvas's own object has no effect on
    // the layout.
    if (Canvas* canvas = rootCanvasOn(t))
        return canvas->CanvasRectangle();
    const Rect parent =
        t.Parent() ? canvasRectOf(*t.Parent())
                   : Rect{0, 0, float(Application::ScreenWidth()), float(Application::ScreenHeight())};
    auto* rt = t.Object().GetComponent<RectTransform>();
    return rt ? rt->RectIn(parent) : parent;
}

} // namespace

Rect RectTransform::CanvasRect() const {
    return canvasRectOf(GetTransform());
}

Rect RectTransform::ScreenRect() const {
    Rect r = CanvasRect();
    const Canvas* canvas = GetCanvas();
    // Canvas units start at the screen's origin, so scaling alone converts them to pixels; Raycast
    // divides by the same factor to go the other way.
    const float s = canvas ? canvas->ScaleFactor() : 1.0f;
    return {r.X * s, r.Y * s, r.Width * s, r.Height * s};
}

Canvas* RectTransform::GetCanvas() const {
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* canvas = rootCanvasOn(*t))
            return canvas;
    return nullptr;
}

// ---- Canvas ----

float Canvas::ScaleFactor() const {
    const float w = float(Application::ScreenWidth()), h = float(Application::ScreenHeight());
    // A reference size of zero or less would break the divisions and logarithms below, so such a
    // canvas is left unscaled.
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0)
        return 1;
    // Blending the logarithms treats doubling and halving as equal and opposite: a width ratio of
    // 2 and a height ratio of 0.5 at match 0.5 give 2^0 = 1, where a plain average would give
    // 1.25.
    const float logWidth = std::log2(w / ReferenceResolution.x);
    const float logHeight = std::log2(h / ReferenceResolution.y);
    const float match = std::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Rect Canvas::CanvasRectangle() const {
    // Dividing by the scale keeps the area covering the whole screen: 1600 pixels at a factor of 2
    // are 800 units.
    const float s = ScaleFactor();
    return {0, 0, float(Application::ScreenWidth()) / s, float(Application::ScreenHeight()) / s};
}

std::vector<Canvas*> Canvas::All() {
    std::vector<Canvas*> out;
    World* w = World::CurrentOrNull();
    if (!w)
        return out;
    for (Canvas* canvas : w->Enabled<Canvas>()) {
        bool nested = false;
        for (const Transform* up = canvas->GetTransform().Parent(); up && !nested; up = up->Parent())
            nested = up->Object().GetComponent<Canvas>() != nullptr;
        if (!nested)
            out.push_back(canvas);
    }
    // The sort is stable so that canvases with equal SortingOrder keep the order in which the
    // world lists them. TopModal and Raycast let the last one visited win, so ties must not change
    // places between calls.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortingOrder < b->SortingOrder; });
    return out;
}

// ---- Canvas groups ----

float GroupAlpha(const GameObject& object) {
    // Alphas multiply up the hierarchy, the object's own group included: 0.5 inside 0.5 gives
    // 0.25. Disabled groups count as absent, here and in the two checks below.
    float alpha = 1;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (auto* group = t->Object().GetComponent<CanvasGroup>(); group && group->Enabled())
            alpha *= std::clamp(group->Alpha, 0.0f, 1.0f);
    return alpha;
}

bool GroupInteractable(const GameObject& object) {
    // One enabled group that refuses is enough, at any height; an inner group cannot switch
    // interaction back on.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (auto* group = t->Object().GetComponent<CanvasGroup>();
            group && group->Enabled() && !group->Interactable)
            return false;
    return true;
}

bool GroupBlocksRaycasts(const GameObject& object) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (auto* group = t->Object().GetComponent<CanvasGroup>();
            group && group->Enabled() && !group->BlocksRaycasts)
            return false;
    return true;
}

// ---- Markup ----

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for bytes outside ASCII.
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at the start of `s`: the tag's length and colour.
std::optional<std::pair<size_t, glm::vec4>> openColorTag(std::string_view s) {
    constexpr std::string_view prefix = "<color=#";
    if (s.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    size_t digits = 0;
    while (prefix.size() + digits < s.size() && hexValue(s[prefix.size() + digits]) >= 0)
        ++digits;
    // The length test comes before the character is read, so a tag cut off at the end of the text
    // is refused without reading past it.
    if ((digits != 6 && digits != 8) || prefix.size() + digits >= s.size() ||
        s[prefix.size() + digits] != '>')
        return std::nullopt;
    // Starting from ones leaves alpha at 1 when only six digits are given.
    glm::vec4 color(1);
    for (size_t i = 0; i < digits / 2; ++i) {
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, stored as about 0.502.
        const int byte = hexValue(s[prefix.size() + 2 * i]) * 16 + hexValue(s[prefix.size() + 2 * i + 1]);
        color[int(i)] = float(byte) / 255.0f;
    }
    return std::make_pair(prefix.size() + digits + 1, color);
}

} // namespace

// Colours nest through a stack: "a<color=#FF0000>b</color>c" gives an uncoloured "a", a red "b"
// and an uncoloured "c". Whatever is not a complete colour tag stays in the text as written, and a
// colour that is never closed lasts to the end.
std::vector<TextRun> ParseMarkup(std::string_view text) {
    constexpr std::string_view close = "</color>";
    std::vector<TextRun> runs;
    std::vector<glm::vec4> stack;
    std::string pending;
    // Pending text takes the colour on top of the stack, so this must run before each push or pop.
    // Text with the same colour as the last run is joined to it, which keeps neighbouring runs
    // different.
    auto flush = [&] {
        if (pending.empty())
            return;
        std::optional<glm::vec4> color;
        if (!stack.empty())
            color = stack.back();
        if (!runs.empty() && runs.back().Color == color)
            runs.back().Text += pending;
        else
            runs.push_back({pending, color});
        pending.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto tag = openColorTag(text.substr(i))) {
                flush();
                stack.push_back(tag->second);
                i += tag->first;
                continue;
            }
            // A closing tag with nothing open is not consumed and ends up as ordinary text.
            if (text.substr(i, close.size()) == close && !stack.empty()) {
                flush();
                stack.pop_back();
                i += close.size();
                continue;
            }
        }
        pending += text[i++];
    }
    flush();
    return runs;
}

std::string StripMarkup(std::string_view text) {
    std::string out;
    for (const TextRun& run : ParseMarkup(text))
        out += run.Text;
    return out;
}

namespace {

TextMeasure& textMeasure() {
    static TextMeasure measure;
    return measure;
}

// Bytes of the UTF-8 character that starts at `i` (1 for a stray continuation byte).
size_t characterLength(const std::string& s, size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The limit keeps a character cut short at the end of the string from carrying callers past
    // it.
    return std::min(n, s.size() - i);
}

} // namespace

void SetTextMeasure(TextMeasure measure) {
    textMeasure() = std::move(measure);
}

float MeasureText(const Text& text, std::string_view content) {
    const std::string plain = StripMarkup(content);
    if (const TextMeasure& measure = textMeasure())
        return measure(text, plain);
    size_t characters = 0;
    for (size_t i = 0; i < plain.size(); i += characterLength(plain, i))
        ++characters;
    return float(characters) * text.FontSize * (text.Bold ? 0.68f : 0.62f);
}

std::string EllipsizeText(const Text& text, const std::string& content, float width) {
    if (MeasureText(text, content) <= width)
        return content;
    // The longest run of whole characters that fits with the ellipsis after it.
    std::vector<size_t> ends;
    // Cuts are allowed only at the starts of characters, so a multi-byte character is never split.
    for (size_t i = 0; i < content.size(); i += characterLength(content, i))
        ends.push_back(i);
    size_t low = 0, high = ends.size(); // ends[low] fits; ends[high] (or the whole) does not
    // Binary search over the cuts. With "Hello" at 6.2 per character and a width of 20, cut 2 plus
    // the ellipsis measures 18.6 and fits, cut 3 measures 24.8 and does not, so the result is "He"
    // and the ellipsis.
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (MeasureText(text, content.substr(0, ends[mid]) + "\u2026") <= width)
            low = mid;
        else
            high = mid;
    }
    // If no cut was found to fit, low is still 0 and the ellipsis stands alone, even where it is
    // wider than the limit.
    return content.substr(0, ends[low]) + "\u2026";
}

void Text::SetContent(std::string value) {
    if (value == content)
        return;
    content = std::move(value);
    // Plain text (the usual read-out) reuses the run buffer: a number that changes allocates nothing.
    if (content.find('<') == std::string::npos) {
        runs.resize(content.empty() ? 0 : 1);
        if (!runs.empty()) {
            runs[0].Text.assign(content);
            // The reused run may still carry a colour from earlier marked-up content.
            runs[0].Color.reset();
        }
        return;
    }
    runs = ParseMarkup(content);
}

// ---- Button ----

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && !Object().IsDestroying() && GroupInteractable(Object());
}

// Clicks directly, without the pointer down and up events that a real press raises.
void Button::Press() {
    if (IsInteractable())
        click();
}

void Button::click() {
    OnClick.Raise();
}

bool Button::PointerDown() {
    if (!IsInteractable())
        return false;
    // A count rather than a flag, because a pointer and several keys can hold the same button at
    // once.
    ++holds;
    OnPointerDown.Raise();
    return true;
}

void Button::PointerUp(bool over) {
    // OnDisable may already have dropped the hold, in which case the late release must raise
    // nothing.
    if (holds == 0)
        return;
    // The hold is given up before the event, so a handler that disables the button does not make
    // OnDisable raise the same release again.
    --holds;
    OnPointerUp.Raise();
    // Tested again after the event, since its handlers may have made the button unusable.
    if (over && IsInteractable())
        click();
}

void Button::OnDisable() {
    // A control switched off while held lets go, so nothing stays pressed behind a hidden panel.
    if (holds > 0) {
        // All holds end together with a single event and no click; the releases that arrive later
        // find the count at zero.
        holds = 0;
        OnPointerUp.Raise();
    }
}

// ---- Toggle ----

void Toggle::Awake() {
    apply();
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn)
        return;
    // The state and the checkmark are updated before the event, so listeners see the new value in
    // both.
    isOn = value;
    apply();
    OnValueChanged.Raise(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    apply();
}

void Toggle::click() {
    // The value flips first, so OnValueChanged is raised before OnClick and click handlers read
    // the new state.
    SetIsOn(!isOn);
    Button::click();
}

void Toggle::apply() {
    if (GameObject* mark = Checkmark.Get())
        mark->SetActive(isOn);
}

// ---- HorizontalLayoutGroup ----

void HorizontalLayoutGroup::Apply() {
    auto* own = GetComponent<RectTransform>();
    if (!own)
        return;
    const Rect area = own->CanvasRect(); // children are placed relative to its left edge
    items.clear();
    // Room for every child, shown or not: one shown later for the first time does not grow the list.
    items.reserve(GetTransform().Children().size());
    for (Transform* child : GetTransform().Children()) {
        GameObject& o = child->Object();
        if (!o.ActiveSelf())
            continue;
        auto* rt = o.GetComponent<RectTransform>();
        if (!rt)
            continue;
        auto* element = o.GetComponent<LayoutElement>();
        if (element && element->Enabled() && element->IgnoreLayout)
            continue;
        // A negative PreferredWidth means none is given, and the child keeps its own width.
        const float width =
            element && element->PreferredWidth >= 0 ? element->PreferredWidth : rt->SizeDelta.x;
        items.push_back({rt, width});
    }
    // Spacing counts only between items: two items of 50 with a spacing of 20 total 120. In an
    // area 300 wide with paddings of 10, inner is 280, so centring starts at 10 + 80 = 90 and the
    // second item at 90 + 50 + 20 = 160.
    float total = 0;
    for (size_t i = 0; i < items.size(); ++i)
        total += items[i].Width + (i > 0 ? Spacing : 0);
    const float inner = area.Width - PaddingLeft - PaddingRight;
    float x = PaddingLeft;
    if (ChildAlignment == Align::Center)
        x += (inner - total) * 0.5f;
    else if (ChildAlignment == Align::Right)
        x += inner - total;
    for (const Item& item : items) {
        RectTransform& rt = *item.Rect;
        // Anchor and pivot on the middle of the left edge make x the distance from that edge and
        // SizeDelta.x the real width. The child's height setting is left alone.
        rt.AnchorMin = rt.AnchorMax = {0, 0.5f};
        rt.Pivot = {0, 0.5f};
        rt.SizeDelta.x = item.Width;
        rt.AnchoredPosition = {x, 0};
        x += item.Width + Spacing;
    }
}

// ---- EventSystem ----

namespace {

// What is held now: one button for each pointer id, and for each lower-case key name the buttons
// it pressed. The references are resolved at release, so a button destroyed meanwhile is skipped.
struct Dispatch {
    std::map<int, Ref<Button>> Pointers;
    std::map<std::string, std::vector<Ref<Button>>, std::less<>> Keys;
};
PerWorld<Dispatch> dispatch;

bool sameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lowered(std::string_view key) {
    std::string out(key);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Visits the object and, while `visit` returns true for one, its children: active objects only,
// depth-first in child order, as they are drawn.
template <class F>
void walkDrawn(GameObject& object, F& visit) {
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    if (!visit(object))
        return;
    for (Transform* child : object.GetTransform().Children())
        walkDrawn(child->Object(), visit);
}

// Every active object of every root canvas in drawing order (the canvases in sorting order); `visit`
// returns whether to go on into the object's children.
template <class F>
void forEachDrawn(F visit) {
    for (Canvas* canvas : Canvas::All())
        walkDrawn(canvas->Object(), visit);
}

} // namespace

bool Modal::IsOpen() const {
    // A modal element under an enabled group that does not block raycasts counts as closed, so a
    // panel on its way out can stop capturing input while still drawn.
    return IsActiveAndEnabled() && !Object().IsDestroying() && GroupBlocksRaycasts(Object());
}

GameObject* EventSystem::TopModal() {
    GameObject* top = nullptr;
    // Later objects are drawn on top, so the last open one found wins; the walk goes on into
    // children because a modal element may contain another.
    forEachDrawn([&top](GameObject& object) {
        if (auto* modal = object.GetComponent<Modal>(); modal && modal->IsOpen())
            top = &object;
        return true;
    });
    return top;
}

GameObject* EventSystem::Raycast(glm::vec2 screenPoint) {
    // The last element drawn under the point, from the top-most open modal element onward.
    GameObject* const modal = TopModal();
    // Without a modal element everything may be hit; with one, nothing is until the walk arrives
    // at it, and from then on the flag stays set across the remaining canvases.
    bool reached = modal == nullptr;
    GameObject* hit = nullptr;
    float scale = 1;
    for (Canvas* canvas : Canvas::All()) {
        scale = canvas->ScaleFactor();
        auto visit = [&](GameObject& object) {
            if (&object == modal)
                reached = true;
            // The group test covers ancestors too, so no child could pass it and the whole branch
            // is skipped.
            if (!GroupBlocksRaycasts(object))
                return false;
            // Still descends, since the modal element may lie deeper in this branch.
            if (!reached)
                return true;
            if (auto* graphic = object.GetComponent<Graphic>();
                graphic && graphic->Enabled() && graphic->RaycastTarget) {
                if (auto* rt = object.GetComponent<RectTransform>(); rt && GroupAlpha(object) > 0.001f) {
                    if (rt->CanvasRect().Contains(screenPoint / scale))
                        hit = &object;
                }
            }
            return true;
        };
        walkDrawn(canvas->Object(), visit);
    }
    return hit;
}

Button* EventSystem::ButtonAt(glm::vec2 screenPoint) {
    GameObject* hit = Raycast(screenPoint);
    if (!hit)
        return nullptr;
    // The hit may be a label or icon inside the button, hence the search upward. An unusable
    // button still covers what lies beneath it: the result is null, not the next button down.
    Button* button = hit->GetComponentInParent<Button>();
    return button && button->IsInteractable() ? button : nullptr;
}

bool EventSystem::Tap(Button& control) {
    const RectTransform* rect = control.GetComponent<RectTransform>();
    if (!rect || !control.IsInteractable())
        return false;
    const glm::vec2 at = rect->ScreenRect().Center();
    // Whatever covers the centre, or an open modal element drawn after the control, makes the tap
    // fail just as it would a real touch.
    if (ButtonAt(at) != &control)
        return false;
    // Success is the click event itself, because a handler of the press may have disabled or moved
    // the control before the release.
    bool clicked = false;
    EventToken token = control.OnClick.Subscribe([&clicked] { clicked = true; });
    if (!PointerDown(TapPointer, at))
        return false;
    PointerUp(TapPointer, at);
    return clicked;
}

bool EventSystem::PointerDown(int pointerId, glm::vec2 screenPoint) {
    PointerUp(pointerId, screenPoint); // a pointer id that never came up lets go first
    Button* button = ButtonAt(screenPoint);
    if (!button || !button->PointerDown())
        return false;
    dispatch->Pointers[pointerId] = button->Self<Button>();
    return true;
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screenPoint) {
    auto found = dispatch->Pointers.find(pointerId);
    if (found == dispatch->Pointers.end())
        return;
    // The reference is copied and the entry erased before the button is told, as its events may
    // press or release again and change the map.
    Ref<Button> held = found->second;
    dispatch->Pointers.erase(found);
    // The click needs the release point to resolve to the same button; sliding off lets go without
    // clicking.
    if (Button* button = held.Get())
        button->PointerUp(ButtonAt(screenPoint) == button);
}

bool EventSystem::KeyDown(std::string_view key) {
    World* w = World::CurrentOrNull();
    // A key already held is refused, so key repeat does not press again. Lower-casing makes
    // "Space" and "space" the same key.
    if (!w || dispatch->Keys.contains(lowered(key)))
        return false;
    // Pressing raises events that may enable or disable components: the bound buttons are taken first.
    // Under an open modal element only the controls drawn from it onward may take the key; of those, the
    // usable controls of the top-most canvas that has any take it.
    std::set<const Button*> aboveModal;
    GameObject* const modal = TopModal();
    if (modal) {
        bool reached = false;
        forEachDrawn([&](GameObject& object) {
            reached = reached || &object == modal;
            if (const Button* b = reached ? object.GetComponent<Button>() : nullptr)
                aboveModal.insert(b);
            return true;
        });
    }
    std::vector<Ref<Button>> bound;
    // Buttons without a canvas share the lowest order, so they get the key only when no button on
    // a higher canvas takes it.
    int top = std::numeric_limits<int>::min();
    for (Button* b : w->Enabled<Button>()) {
        if (!b->IsInteractable() || std::none_of(b->Keys.begin(), b->Keys.end(),
                                                 [&](const std::string& k) { return sameKey(k, key); }))
            continue;
        if (modal && !aboveModal.contains(b))
            continue;
        const RectTransform* rect = b->GetComponent<RectTransform>();
        const Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        const int order = canvas ? canvas->SortingOrder : std::numeric_limits<int>::min();
        // A higher order discards what was gathered: for orders 0, 5 and 5 the first button is
        // dropped and both of the others are kept.
        if (order > top) {
            top = order;
            bound.clear();
        }
        if (order == top)
            bound.push_back(b->Self<Button>());
    }
    std::vector<Ref<Button>> pressed;
    // Each reference is resolved afresh, because the press of an earlier button may have destroyed
    // or disabled a later one. Only those that accepted the press are stored for KeyUp.
    for (const Ref<Button>& ref : bound)
        if (Button* b = ref.Get(); b && b->PointerDown())
            pressed.push_back(ref);
    if (pressed.empty())
        return false;
    dispatch->Keys.emplace(lowered(key), std::move(pressed));
    return true;
}

void EventSystem::KeyUp(std::string_view key) {
    auto found = dispatch->Keys.find(lowered(key));
    if (found == dispatch->Keys.end())
        return;
    // Taken out of the table before any event is raised, for the same reason as in PointerUp.
    std::vector<Ref<Button>> held = std::move(found->second);
    dispatch->Keys.erase(found);
    for (const Ref<Button>& ref : held)
        if (Button* b = ref.Get())
            b->PointerUp(true);
}

void EventSystem::ReleaseAll() {
    // The table is emptied first, so presses made by handlers during the release go into a fresh
    // one and are not released here. Passing false below lets every button go without a click.
    Dispatch released = std::move(*dispatch);
    *dispatch = Dispatch{};
    for (auto& [id, ref] : released.Pointers)
        if (Button* b = ref.Get())
            b->PointerUp(false);
    for (auto& [key, refs] : released.Keys)
        for (const Ref<Button>& ref : refs)
            if (Button* b = ref.Get())
                b->PointerUp(false);
}

} // namespace wr
