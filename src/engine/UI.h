#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Event.h"
#include "engine/Object.h"

namespace wr {

// The UI model: data and behaviour only; the desktop renderer draws it and feeds it pointers and keys.
//
// Canvas space has its origin at the top-left corner, +x to the right and +y down, in canvas units:
// a canvas's reference resolution scaled to fit the screen (see Canvas). Anchors and pivots are
// fractions of the parent rectangle with (0, 0) at its top-left and (1, 1) at its bottom-right.

struct Rect {
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool Contains(glm::vec2 point) const {
        return point.x >= X && point.x <= X + Width && point.y >= Y && point.y <= Y + Height;
    }
    glm::vec2 Min() const { return {X, Y}; }
    glm::vec2 Max() const { return {X + Width, Y + Height}; }
    glm::vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
};

class Canvas;

// Placement of a UI element inside its parent's rectangle. The element's corners sit at the anchors
// plus offsets: min corner = parent point at AnchorMin + OffsetMin, max corner = parent point at
// AnchorMax + OffsetMax. With both anchors at one point the element has the size SizeDelta and its
// pivot sits at AnchoredPosition from that point.
class RectTransform final : public Component {
public:
    glm::vec2 AnchorMin{0.5f, 0.5f};
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchors' reference point, canvas units.
    glm::vec2 AnchoredPosition{0, 0};
    // Size beyond the anchors' span, canvas units.
    glm::vec2 SizeDelta{100, 100};

    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    // Fills the parent with the given inset on every side.
    void Stretch(float inset = 0);
    // Anchors at one point of the parent, with a size and position from it.
    void Place(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);

    // The rectangle inside a given parent rectangle.
    Rect RectIn(const Rect& parent) const;
    // The rectangle in canvas units, through the parents up to the canvas.
    Rect CanvasRect() const;
    // The rectangle in screen pixels.
    Rect ScreenRect() const;
    // The canvas above (or on) this element, or null.
    Canvas* GetCanvas() const;
};

// The root of a UI hierarchy. Canvas units are the reference resolution scaled to the screen:
// the scale blends between matching the screen's width (0) and its height (1) logarithmically.
class Canvas final : public Component {
public:
    glm::vec2 ReferenceResolution{1280, 720};
    float MatchWidthOrHeight = 0.5f;
    // Canvases draw in ascending order; the last drawn receives pointers first.
    int SortingOrder = 0;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The whole canvas in canvas units (origin 0, 0).
    Rect CanvasRectangle() const;
    // Every active canvas of the running world, in drawing order.
    static std::vector<Canvas*> All();
};

// Opacity and interactivity for an element and everything below it; nested groups multiply.
class CanvasGroup final : public Component {
public:
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
};

// Anything drawn: a colour and whether it catches pointers.
class Graphic : public Component {
public:
    glm::vec4 Color{1, 1, 1, 1};
    bool RaycastTarget = true;
};

// A picture: a sprite by name (the renderer knows "", "circle", "ring", "rounded" and the icon names
// it draws), tinted by Color; a filled image shows only FillAmount of itself.
class Image final : public Graphic {
public:
    enum class ImageType { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string Sprite;
    // Drawn in place of Sprite while not empty.
    std::string OverrideSprite;
    ImageType Type = ImageType::Simple;
    FillMethod Fill = FillMethod::Radial360;
    // 0..1 share shown: from the left (horizontal), the bottom (vertical) or clockwise from the top.
    float FillAmount = 1;
    // Rounded corners, canvas units (plain and "rounded" sprites).
    float CornerRadius = 0;
    // Pixel size of the sprite's texture; 0 x 0 for the sprites the renderer draws itself.
    glm::vec2 SpriteSize{0, 0};

    const std::string& ActiveSprite() const { return OverrideSprite.empty() ? Sprite : OverrideSprite; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A stretch of text with one colour (from a <color> tag, or none for the text's own colour).
struct TextRun {
    std::string Text;
    std::optional<glm::vec4> Color;
    bool operator==(const TextRun&) const = default;
};

// Splits text with <color=#RRGGBB> or <color=#RRGGBBAA> ... </color> tags (nestable) into runs.
// Anything that is not a well-formed colour tag stays as text; an unclosed tag colours to the end.
std::vector<TextRun> ParseMarkup(std::string_view text);
// The text without its markup.
std::string StripMarkup(std::string_view text);

// A label: UTF-8 text with colour markup, laid out inside its rectangle (wrapped at the rectangle's
// width, '\n' breaks lines).
class Text final : public Graphic {
public:
    float FontSize = 32; // canvas units
    bool Bold = false;
    TextAnchor Alignment = TextAnchor::MiddleCenter;
    bool Wrap = true;

    Text() { RaycastTarget = false; }
    const std::string& Content() const { return content; }
    void SetContent(std::string value);
    // The runs of the content, parsed once per change.
    const std::vector<TextRun>& Runs() const { return runs; }

private:
    std::string content;
    std::vector<TextRun> runs;
};

// Implemented by a component that bends the mesh of the UI text on its object: the front end that draws
// texts hands it the text's vertices before drawing them.
class TextMeshModifier {
public:
    virtual ~TextMeshModifier() = default;
    // The text mesh's vertices, x and y in canvas units from the rectangle's pivot (y up), moved in place.
    virtual void ModifyMesh(std::span<glm::vec2> vertices) = 0;
};

// How wide a line of text is drawn: the width of `content` on one line in the font of `text` (its size
// and weight), canvas units. The front end that draws texts installs the measure of its font; without
// one the width is estimated from the font size (0.62 of it per character, 0.68 bold).
using TextMeasure = std::function<float(const Text& text, std::string_view content)>;
void SetTextMeasure(TextMeasure measure);
// The width of `content` drawn on one line as `text` draws it (markup is not counted).
float MeasureText(const Text& text, std::string_view content);
// `content` cut at a character boundary and ended with "…" so that it is drawn within `width` canvas
// units as `text` draws it; `content` itself when it fits.
std::string EllipsizeText(const Text& text, const std::string& content, float width);

// A control that reacts to taps and clicks: OnClick when a press is released over it (or Press()),
// OnPointerDown / OnPointerUp for controls that act while held. Keys lists keyboard keys that act as
// the control ("Left", "A", "Return"...): key down presses it, key up releases it over it.
class Button : public Component {
public:
    bool Interactable = true;
    // How the control is drawn while it cannot be used: its colours multiplied by this. Dimmed by
    // default; a choice among controls (a tab, a level) that marks the chosen one by disabling it
    // brightens it instead.
    glm::vec4 DisabledTint{0.75f, 0.75f, 0.75f, 0.6f};
    Event<> OnClick;
    Event<> OnPointerDown;
    Event<> OnPointerUp;
    std::vector<std::string> Keys;

    // Does what a tap does: raises OnClick when the button can be used.
    void Press();
    // Interactable, active and enabled, and every canvas group above is interactable.
    bool IsInteractable() const;
    // Held by a pointer or a key.
    bool IsHeld() const { return holds > 0; }

    // Pointer dispatch (EventSystem): a press starts a hold; a release ends it and clicks when the
    // pointer is still over the button.
    bool PointerDown();
    void PointerUp(bool over);
    void OnDisable() override;

protected:
    // What a completed tap does.
    virtual void click();

private:
    int holds = 0;
};

// An on/off switch; a click flips IsOn and raises OnValueChanged. Checkmark, when set, is shown
// exactly while the toggle is on.
class Toggle : public Button {
public:
    Event<bool> OnValueChanged;
    Ref<GameObject> Checkmark;

    void Awake() override;
    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

protected:
    void click() override;

private:
    void apply();
    bool isOn = false;
};

// Size of an element inside a layout row. IgnoreLayout takes it out of the row.
class LayoutElement final : public Component {
public:
    bool IgnoreLayout = false;
    // Width in the row; below 0 takes the element's own width.
    float PreferredWidth = -1;
};

// Lays its active children out in one row, left to right in child order (Transform sibling order),
// vertically centred.
class HorizontalLayoutGroup : public Component {
public:
    enum class Align { Left, Center, Right };
    float Spacing = 8;
    float PaddingLeft = 0, PaddingRight = 0;
    Align ChildAlignment = Align::Left;

    // Places the children now (also done every LateUpdate).
    void Apply();
    void LateUpdate() override { Apply(); }

private:
    struct Item {
        RectTransform* Rect;
        float Width;
    };
    std::vector<Item> items; // reused by every Apply
};

// An element that owns the keyboard and the pointers while it is open (active, and catching pointers:
// a closing panel that no longer catches them lets go at once): keys and pointers then reach only the
// controls of the top-most open modal element and of whatever is drawn above it. Everything drawn below
// it, on its own canvas or on lower ones, takes nothing, whether or not the modal element uses that key
// or covers that point.
class Modal final : public Component {
public:
    bool IsOpen() const;
};

// Pointer and key input for the UI. The front end reports pointers in screen pixels.
class EventSystem {
public:
    // The pointer id of taps made by code (Tap); the front end's pointers are 0 and up.
    static constexpr int TapPointer = -1;

    // The top-most element under a screen point that catches pointers, or null.
    static GameObject* Raycast(glm::vec2 screenPoint);
    // The button (or toggle) that a pointer at that point would press, or null.
    static Button* ButtonAt(glm::vec2 screenPoint);
    // A pointer went down; returns true when it landed on a control.
    static bool PointerDown(int pointerId, glm::vec2 screenPoint);
    static void PointerUp(int pointerId, glm::vec2 screenPoint);
    // A key by name ("Left", "Right", "A", "D", "Return", "Escape"...); returns true when a control
    // took it.
    static bool KeyDown(std::string_view key);
    static void KeyUp(std::string_view key);
    // A tap on the control as a player's finger makes it: a press and a release at the centre of its
    // screen rectangle through PointerDown / PointerUp. It lands only when the control is what a pointer
    // there presses (shown, not covered, usable, not below an open modal element); true when it clicked.
    static bool Tap(Button& control);
    // The top-most open modal element (Modal), or null when none is open.
    static GameObject* TopModal();
    // Drops every hold without clicks (focus lost).
    static void ReleaseAll();
};

// Effective opacity of an object: the product of the alphas of every canvas group on it and above.
float GroupAlpha(const GameObject& object);
// Whether every canvas group on the object and above lets it be used.
bool GroupInteractable(const GameObject& object);
bool GroupBlocksRaycasts(const GameObject& object);

} // namespace wr
