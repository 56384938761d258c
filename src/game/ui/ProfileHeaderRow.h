#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"

namespace wr {

class RectTransform;
class Text;

// Lays the garage's header out in one row, left to right: the name column (the player's name over the
// best score), then the pills (coins, keys, the chest controls) and the shop control. A pill is as wide
// as its icon and its text as drawn, so an amount is always shown whole beside its icon; the strip grows
// to hold them, up to the canvas's width less Margin on each side, and the name column takes the width
// left, its name cut with an ellipsis. When even the narrowest name column does not fit, the amounts and
// the best score (caption and value) are drawn smaller (down to MinFontScale of their size) until it does.
// Runs after the frame's updates, whenever a text, a font size, a shown control or the canvas width has
// changed.
class ProfileHeaderRow : public Component {
public:
    // One control of the row: its rectangle, the text whose width it grows with (none: it keeps its own
    // width) and the width beside that text (icon and insets), canvas units.
    struct Pill {
        Ref<RectTransform> Rect;
        Ref<Text> text;
        float BesideText = 0;
        // The narrowest it is drawn; 0: its rectangle's width as set in the scene.
        float MinWidth = 0;
        // The amount shrinks with the others when the row is too wide.
        bool Amount = false;
    };

    // Set in the scene.
    Ref<RectTransform> Strip;
    Ref<Text> PlayerName;
    Ref<Text> BestCaption;
    Ref<Text> BestValue;
    std::vector<Pill> Pills; // in row order; inactive ones take no place
    float Padding = 14;      // canvas units at the strip's two ends
    float Gap = 6;           // between the controls, and between the best-score caption and value
    float Margin = 8;        // between the strip and the canvas's edges
    float MinNameWidth = 100;
    float MinFontScale = 0.4f;

    void LateUpdate() override;

    // Lays the row out now.
    void Arrange();

private:
    struct Font {
        float Base = 0;    // the size set by others (the header's text sizing)
        float Applied = 0; // the size this row set last
    };
    // The text's size as this row draws it at `scale` of its base (kept in `font`).
    void applyScale(Text& text, Font& font, float scale);
    std::string signature() const;

    float minStripWidth = -1; // the strip's width as set in the scene: the row is never narrower
    std::string fullName;
    std::string shownName;
    std::string arranged;
    std::vector<Font> fonts; // per amount pill, then the best score's caption and value
};

} // namespace wr
