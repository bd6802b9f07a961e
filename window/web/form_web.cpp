// The program's one window in a browser: the form (form.h) as a View whose
// controls are the page's elements, laid out by web/app.js from the table
// that quorvand_table() describes. The page calls the exported functions
// below; the View calls back into the page through the functions of
// globalThis.quorvandView (web/app.js).
#include "form.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <string>
#include <variant>

namespace {

using quorvand::Field;
using quorvand::form::Command;
namespace form = quorvand::form;

// The page's side of the View. Texts cross as UTF-8; a text that comes
// back is the page's to allocate and ours to free.
// clang-format off
EM_JS(char *, page_text, (int field), {
    const text = globalThis.quorvandView.text(field);
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
EM_JS(void, page_set_text, (int field, const char *text), {
    globalThis.quorvandView.setText(field, UTF8ToString(text));
});
EM_JS(void, page_set_result, (const char *caption, const char *announcement), {
    globalThis.quorvandView.setResult(UTF8ToString(caption), UTF8ToString(announcement));
});
EM_JS(void, page_focus_box, (int field, int selectAll), {
    globalThis.quorvandView.focusBox(field, selectAll !== 0);
});
EM_JS(void, page_focus_button, (int command), {
    globalThis.quorvandView.focusButton(command);
});
EM_JS(char *, page_decimal_separator, (), {
    const separator = globalThis.quorvandView.decimalSeparator();
    const size = lengthBytesUTF8(separator) + 1;
    const copy = _malloc(size);
    stringToUTF8(separator, copy, size);
    return copy;
});
EM_JS(void, page_report_error, (const char *message), {
    globalThis.quorvandView.reportError(UTF8ToString(message));
});
EM_JS(void, page_quit, (), {
    globalThis.quorvandView.quit();
});
// clang-format on

std::string taken(char *text)
{
    std::string copy = text ? text : "";
    std::free(text);
    return copy;
}

// The View on the page. The page's dialog cannot hold up the caller until
// it is dismissed, so what follows an error report (where the focus goes)
// is held back here and done when the page says the dialog has closed: to
// the user it comes after the dialog, as on the desktop.
class PageView final : public form::View {
public:
    std::string text(Field box) const override { return taken(page_text(static_cast<int>(box))); }
    void setText(Field box, std::string_view text) override
    {
        page_set_text(static_cast<int>(box), std::string(text).c_str());
    }
    void setResult(std::string_view caption) override
    {
        const std::string shown(caption);
        page_set_result(shown.c_str(), form::resultAnnouncement(caption).c_str());
    }
    void focusBox(Field box, form::Caret caret) override
    {
        if (m_dialogOpen)
            m_afterDialog = FocusBox{box, caret};
        else
            page_focus_box(static_cast<int>(box), caret == form::Caret::SelectAll);
    }
    void focusButton(Command button) override
    {
        if (m_dialogOpen)
            m_afterDialog = button;
        else
            page_focus_button(static_cast<int>(button));
    }
    std::string decimalSeparator() const override { return taken(page_decimal_separator()); }
    void reportError(std::string_view message) override
    {
        m_dialogOpen = true;
        m_afterDialog = std::monostate{};
        page_report_error(std::string(message).c_str());
    }
    void quit() override { page_quit(); }

    bool dialogOpen() const { return m_dialogOpen; }
    void dialogClosed()
    {
        m_dialogOpen = false;
        const auto after = std::exchange(m_afterDialog, std::monostate{});
        if (const auto *box = std::get_if<FocusBox>(&after))
            focusBox(box->field, box->caret);
        else if (const auto *button = std::get_if<Command>(&after))
            focusButton(*button);
    }

private:
    struct FocusBox {
        Field field;
        form::Caret caret;
    };
    bool m_dialogOpen = false;
    std::variant<std::monostate, FocusBox, Command> m_afterDialog;
};

PageView &view()
{
    static PageView page;
    return page;
}

void appendJson(std::string &out, std::string_view text)
{
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

std::string number(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::string describeTable()
{
    std::string out = "{\"caption\":";
    appendJson(out, form::kCaption);
    out += ",\"twipsPerPixel\":" + std::to_string(form::kTwipsPerPixel);
    out += ",\"clientWidth\":" + std::to_string(form::kClientWidth);
    out += ",\"clientHeight\":" + std::to_string(form::kClientHeight);
    out += ",\"defaultPointSize\":" + number(form::kDefaultPointSize);
    out += ",\"fontFamilies\":[";
    for (std::size_t i = 0; i < form::kFontFamilies.size(); ++i) {
        out += i ? "," : "";
        appendJson(out, form::kFontFamilies[i]);
    }
    out += "],\"controls\":[";
    static constexpr const char *kinds[] = {"PushButton", "TextBox", "Label", "BorderedLabel"};
    for (std::size_t i = 0; i < form::kControls.size(); ++i) {
        const form::Control &c = form::kControls[i];
        out += i ? ",{" : "{";
        out += "\"row\":" + std::to_string(i) + ",\"kind\":";
        appendJson(out, kinds[static_cast<int>(c.kind)]);
        out += ",\"name\":";
        appendJson(out, c.name);
        out += ",\"text\":";
        appendJson(out, c.text);
        out += ",\"left\":" + std::to_string(c.left) + ",\"top\":" + std::to_string(c.top);
        out += ",\"width\":" + std::to_string(c.width) + ",\"height\":" + std::to_string(c.height);
        out += ",\"pointSize\":" + number(c.pointSize) + ",\"colour\":" + std::to_string(c.colour);
        out += ",\"tabPlace\":" + std::to_string(c.tabPlace);
        out += ",\"field\":" + (c.field ? std::to_string(static_cast<int>(*c.field)) : std::string("null"));
        out += ",\"command\":" + (c.command ? std::to_string(static_cast<int>(*c.command)) : std::string("null"));
        // The label that names this box or the result field.
        out += ",\"namedBy\":";
        if (c.field && c.kind != form::Kind::Label)
            appendJson(out, form::labelOf(*c.field).name);
        else
            out += "null";
        out += "}";
    }
    out += "],\"tabCycle\":[";
    bool first = true;
    for (const form::Control *c : form::tabCycle()) {
        out += first ? "" : ",";
        appendJson(out, c->name);
        first = false;
    }
    out += "],\"lines\":[";
    for (std::size_t i = 0; i < form::kLines.size(); ++i) {
        const form::Line &l = form::kLines[i];
        out += (i ? ",[" : "[") + std::to_string(l.x1) + "," + std::to_string(l.y1) + "," + std::to_string(l.x2) + "," +
               std::to_string(l.y2) + "]";
    }
    out += "]}";
    return out;
}

} // namespace

extern "C" {

// The form's table, as JSON: the caption, the client size in twips, the
// fonts, each control by row, the tab cycle and the triangle's lines.
EMSCRIPTEN_KEEPALIVE const char *quorvand_table()
{
    static const std::string table = describeTable();
    return table.c_str();
}

// Runs a command (form::Command) to its end; nothing while the page's
// dialog is open.
EMSCRIPTEN_KEEPALIVE void quorvand_press(int command)
{
    if (command < 0 || command >= static_cast<int>(form::kCommands) || view().dialogOpen())
        return;
    form::press(view(), static_cast<Command>(command));
}

// The form's keyboard rule for a key (form::Key) on the control of the
// table's row, as reaction + 256 * the row of its target.
EMSCRIPTEN_KEEPALIVE int quorvand_react(int row, int key, int shift, int control, int alt, int held)
{
    if (row < 0 || row >= static_cast<int>(form::kControls.size()) || key < 0 || key > static_cast<int>(form::Key::Other))
        return form::Reaction::Toolkit;
    const form::KeyPress press{static_cast<form::Key>(key), shift != 0, control != 0, alt != 0, held != 0};
    const form::Reaction reaction = form::react(form::kControls[static_cast<std::size_t>(row)], press);
    const int target = reaction.target ? static_cast<int>(reaction.target - form::kControls.data()) : 0;
    return static_cast<int>(reaction.what) + 256 * target;
}

// The page's dialog has been dismissed: what the command held back follows.
EMSCRIPTEN_KEEPALIVE void quorvand_dialog_closed() { view().dialogClosed(); }

} // extern "C"
