/*
 * Draws the tail of the debug console's log into one text. OnFrame compares the console's version
 * with the last one drawn and calls Redraw only when they differ; opening the window and clearing
 * the log redraw at once.
 */
#include "ui/DebugWindow.h"

#include <string>

#include "platform/core/World.h"

namespace Game::Scripts::UI {
namespace {

// Log text may hold "<": written as is it could open a colour tag.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '<' ? std::string("\xE2\x80\xB9") : std::string(1, c);
    return out;
}

}  // namespace

void DebugWindow::OnCreate() {
    // A console assigned before creation is kept.
    if (!debugManager) debugManager = &world().System<platform::DebugConsole>();
}

void DebugWindow::OnActivate() {
    debugManager->ShowLogWindow();
    Redraw();
}

void DebugWindow::OnDeactivate() { debugManager->HideLogWindow(); }

void DebugWindow::OnFrame() {
    if (debugManager->version() != shownVersion_) Redraw();
}

void DebugWindow::ClearButtonTapped() {
    debugManager->Clear();
    Redraw();
}

void DebugWindow::Redraw() {
    // Recorded before the text is checked, so a missing text does not cause a new attempt on every
    // frame.
    shownVersion_ = debugManager->version();
    platform::UiText* text = logText.Get();
    if (!text) return;
    const auto& lines = debugManager->Lines();
    // With 40 lines and 16 visible, drawing starts at index 24; a shorter log starts at 0.
    size_t first = lines.size() > static_cast<size_t>(visibleLines) ? lines.size() - visibleLines : 0;
    std::string out;
    for (size_t i = first; i < lines.size(); ++i) {
        const platform::LogLine& line = lines[i];
        // Escaping comes before the colour tags are added, or it would break those tags too.
        std::string body = Escape(line.text);
        if (line.level == platform::LogLevel::Error)
            body = "<color=#FF6B6B>" + body + "</color>";
        else if (line.level == platform::LogLevel::Warning)
            body = "<color=#FFD166>" + body + "</color>";
        if (!out.empty()) out += "\n";
        out += body;
    }
    text->text = out.empty() ? "(no log lines)" : out;
}

}  // namespace Game::Scripts::UI
