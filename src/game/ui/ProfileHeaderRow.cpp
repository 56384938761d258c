/*
 * Fits the header's name, best score and pills into one strip no wider than the canvas allows.
 * LateUpdate compares a signature of all that affects the layout with the one stored by the last
 * Arrange, and lays out again only on a difference. Arrange first finds a font scale at which the
 * row fits, then sets the strip's width, gives the name column what the pills leave, and places
 * everything from left to right. The base font sizes and the full name are kept apart from what is
 * drawn, so repeated runs do not shrink them further.
 */
#include "game/ui/ProfileHeaderRow.h"

#include <algorithm>
#include <cmath>

#include "engine/UI.h"

namespace wr {

namespace {

// Canvas units added to a measured text so that rounding to pixels never cuts into it.
constexpr float textSlack = 2;

// This is the object's own flag, not its parents', which is why the best score's container is
// checked separately.
bool shown(const GameObject& object) {
    return object.ActiveSelf();
}

float measured(const Text* text) {
    return text ? MeasureText(*text, text->Content()) + textSlack : 0;
}

// Places the element at `x` from its parent's left edge, `width` wide, keeping its vertical place.
void placeAt(RectTransform& rect, float x, float width) {
    // With both anchors and the pivot on the left edge, the position is the distance from that
    // edge and SizeDelta.x is the width itself.
    rect.AnchorMin.x = rect.AnchorMax.x = 0;
    rect.Pivot.x = 0;
    rect.AnchoredPosition.x = x;
    rect.SizeDelta.x = width;
}

} // namespace

void ProfileHeaderRow::LateUpdate() {
    if (signature() != arranged)
        Arrange();
}

void ProfileHeaderRow::applyScale(Text& text, Font& font, float scale) {
    // A size other than the one set here last came from elsewhere and becomes the new base.
    // Scaling always starts from the base: 30 at 0.9 gives 27, and then at 0.85 gives 25, not 85%
    // of 27.
    if (text.FontSize != font.Applied)
        font.Base = text.FontSize;
    font.Applied = std::max(1.0f, std::floor(font.Base * scale));
    text.FontSize = font.Applied;
}

std::string ProfileHeaderRow::signature() const {
    std::string key;
    auto add = [&key](const Text* text) {
        if (!text)
            return;
        key += text->Content();
        // The separator keeps a text's digits apart from its font size, so "1" at size 23 and "12"
        // at size 3 do not look alike.
        key += '\x1f';
        key += std::to_string(text->FontSize);
        key += shown(text->Object()) ? '+' : '-';
    };
    add(PlayerName.Get());
    add(BestCaption.Get());
    add(BestValue.Get());
    if (const Text* best = BestValue.Get())
        if (const Transform* container = best->GetTransform().Parent())
            key += shown(container->Object()) ? '+' : '-';
    for (const Pill& pill : Pills) {
        add(pill.text.Get());
        if (const RectTransform* rect = pill.Rect.Get())
            key += shown(rect->Object()) ? '+' : '-';
    }
    if (const RectTransform* rect = Strip.Get())
        if (const Canvas* canvas = rect->GetCanvas())
            key += std::to_string(canvas->CanvasRectangle().Width);
    return key;
}

void ProfileHeaderRow::Arrange() {
    RectTransform* row = Strip.Get();
    const Canvas* canvas = row ? row->GetCanvas() : nullptr;
    if (!canvas)
        return;
    // Read only once, because the strip's width is overwritten below; a later read would make a
    // widened strip its own minimum.
    if (minStripWidth < 0)
        minStripWidth = row->SizeDelta.x;
    Text* name = PlayerName.Get();
    // Content equal to shownName is this row's own cut text, not a new name. Taking it as the full
    // name would lose the cut letters for good, even when there is room again.
    if (name && name->Content() != shownName)
        fullName = name->Content();

    // `fonts` is matched to this list by position, so missing texts keep their null entries
    // instead of shifting the others.
    std::vector<Text*> scaled;
    for (const Pill& pill : Pills)
        if (pill.Amount)
            scaled.push_back(pill.text.Get());
    scaled.push_back(BestCaption.Get());
    scaled.push_back(BestValue.Get());
    fonts.resize(scaled.size());

    const Text* best = BestValue.Get();
    const Transform* bestContainer = best ? best->GetTransform().Parent() : nullptr;
    const bool bestShown = best && bestContainer && shown(bestContainer->Object());
    const float maxWidth = std::max(0.0f, canvas->CanvasRectangle().Width - 2 * Margin);
    const float nameWidth = name ? MeasureText(*name, fullName) + textSlack : 0;

    // The widths at a font scale: each shown pill's, and the best score's line.
    std::vector<float> widths(Pills.size());
    float pillsWidth = 0, bestWidth = 0, captionWidth = 0;
    int shownPills = 0;
    // Measuring sets the font sizes on the texts themselves, so the last scale tried is the one
    // that stays drawn.
    auto measureAt = [&](float scale) {
        for (size_t i = 0; i < scaled.size(); ++i)
            if (scaled[i])
                applyScale(*scaled[i], fonts[i], scale);
        pillsWidth = 0;
        shownPills = 0;
        for (size_t i = 0; i < Pills.size(); ++i) {
            const RectTransform* rect = Pills[i].Rect.Get();
            widths[i] = 0;
            if (!rect || !shown(rect->Object()))
                continue;
            const float own = Pills[i].MinWidth > 0 ? Pills[i].MinWidth : rect->SizeDelta.x;
            widths[i] =
                Pills[i].text ? std::max(own, Pills[i].BesideText + measured(Pills[i].text.Get())) : own;
            pillsWidth += widths[i];
            ++shownPills;
        }
        captionWidth = bestShown ? measured(BestCaption.Get()) : 0;
        bestWidth = bestShown ? captionWidth + Gap + measured(best) : 0;
    };
    // One gap goes before each shown pill. With the default padding and gap, a name column of 80
    // and three pills of 240 in total, the row is 28 + 80 + 18 + 240 = 366.
    auto rowWidth = [&](float nameColumn) {
        return 2 * Padding + nameColumn + shownPills * Gap + pillsWidth;
    };
    const float narrowestName = std::min(nameWidth, MinNameWidth);
    float scale = 1;
    measureAt(scale);
    // The scale falls in steps of 0.05 and is clamped at MinFontScale, so the loop ends even if
    // the row still does not fit.
    while (rowWidth(std::max(narrowestName, bestWidth)) > maxWidth && scale > MinFontScale) {
        scale = std::max(MinFontScale, scale - 0.05f);
        measureAt(scale);
    }

    const float stripWidth =
        std::min(maxWidth, std::max(minStripWidth, rowWidth(std::max(nameWidth, bestWidth))));
    row->SizeDelta.x = stripWidth;
    // Spare width goes to the name column: if that row of 366 sits in a strip of 400, the column
    // gets 400 - 286 = 114.
    const float nameColumn = std::max(0.0f, stripWidth - rowWidth(0));

    if (name) {
        // The slack added when measuring is taken off again, so the cut text also keeps it free.
        shownName = EllipsizeText(*name, fullName, nameColumn - textSlack);
        name->SetContent(shownName);
        if (RectTransform* rect = name->GetComponent<RectTransform>())
            placeAt(*rect, Padding, nameColumn);
    }
    if (bestShown) {
        if (RectTransform* rect = BestCaption.Get() ? BestCaption->GetComponent<RectTransform>() : nullptr)
            placeAt(*rect, Padding, captionWidth);
        if (RectTransform* rect = BestValue->GetComponent<RectTransform>())
            placeAt(*rect, Padding + captionWidth + Gap, std::max(0.0f, nameColumn - captionWidth - Gap));
    }
    float x = Padding + nameColumn + Gap;
    for (size_t i = 0; i < Pills.size(); ++i) {
        RectTransform* rect = Pills[i].Rect.Get();
        if (!rect || !shown(rect->Object()))
            continue;
        placeAt(*rect, x, widths[i]);
        x += widths[i] + Gap;
    }
    // Taken last, because the steps above changed the font sizes and perhaps the name; an earlier
    // signature would differ on the next frame and cause another layout.
    arranged = signature();
}

} // namespace wr
