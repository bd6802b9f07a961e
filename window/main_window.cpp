#include "main_window.h"

#include "side_calculation.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace {

using quorvand::Field;
using quorvand::form::Command;
using quorvand::form::Kind;
using quorvand::form::indexOf;
namespace form = quorvand::form;

// The form's font at pointSize: its first family, then the stand-ins.
QFont layoutFont(qreal pointSize)
{
    QStringList families;
    for (const char *family : form::kFontFamilies)
        families << QString::fromUtf8(family);
    QFont font(families.front());
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QColor fromBgr(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

void showErrorBox(QWidget *window, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(form::kCaption), message, QMessageBox::Ok, window);
    box.exec();
}

QString fromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Assistive technology sees the window as a frame, not as a plain client
// area (and, before Qt 6.8, the announcement of a new result as a
// notification: see Form1::announce).
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
const QString kAnnouncementName = QStringLiteral("resultAnnouncement");
#endif

QAccessibleInterface *accessibleForm(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("Form1"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (object->objectName() == kAnnouncementName)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
#endif
    return nullptr;
}

// Installs accessibleForm once per process, whichever window asks first.
void installAccessibleForm()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleForm);
        installed = true;
    }
}

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent), m_errorReport(showErrorBox)
{
    installAccessibleForm();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(form::kCaption));
    setFont(layoutFont(form::kDefaultPointSize));
    resize(form::pixels(form::kClientWidth), form::pixels(form::kClientHeight));

    for (const form::Control &c : form::kControls) {
        QWidget *widget = nullptr;
        switch (c.kind) {
        case Kind::PushButton: {
            auto *button = new QPushButton(QString::fromUtf8(c.text), this);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            const Command command = *c.command;
            m_buttons.at(indexOf(command)) = button;
            connect(button, &QPushButton::clicked, this, [this, command] { quorvand::form::press(*this, command); });
            widget = button;
            break;
        }
        case Kind::TextBox: {
            auto *box = new QLineEdit(QString::fromUtf8(c.text), this);
            // The toolkit's default limit of 32767 characters would silently
            // drop the end of a long paste, and change what it reads as.
            box->setMaxLength(std::numeric_limits<int>::max());
            m_boxes.at(indexOf(*c.field)) = box;
            widget = box;
            break;
        }
        case Kind::Label:
        case Kind::BorderedLabel: {
            auto *label = new QLabel(QString::fromUtf8(c.text), this);
            label->setTextFormat(Qt::PlainText);
            if (c.kind == Kind::BorderedLabel) {
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
                m_lblLengthOfSide = label;
            }
            widget = label;
            break;
        }
        }
        m_controls.at(static_cast<std::size_t>(&c - form::kControls.data())) = widget;
        widget->setObjectName(QString::fromUtf8(c.name));
        if (c.pointSize > 0)
            widget->setFont(layoutFont(c.pointSize));
        if (c.colour >= 0) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::WindowText, fromBgr(c.colour));
            widget->setPalette(palette);
        }
        if (c.kind == Kind::Label) {
            widget->move(form::pixels(c.left), form::pixels(c.top));
            widget->adjustSize();
        } else {
            widget->setGeometry(form::pixels(c.left), form::pixels(c.top), form::pixels(c.width), form::pixels(c.height));
        }
    }

    QWidget *previous = nullptr;
    for (const form::Control *c : form::tabCycle()) {
        QWidget *widget = widgetOf(*c);
        widget->installEventFilter(this); // the form's keyboard rules
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }

    // Each label names the field beside it, for screen readers too.
    for (Field field : {Field::Side1, Field::Side2, Field::AngleA, Field::Side3})
        static_cast<QLabel *>(widgetOf(form::labelOf(field)))->setBuddy(widgetOf(form::controlOf(field)));

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    m_announcement = new QWidget(this);
    m_announcement->setObjectName(kAnnouncementName);
    m_announcement->setGeometry(0, 0, 0, 0);
    m_announcement->setFocusPolicy(Qt::NoFocus);
    m_announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_announcement->hide();
#endif

    widgetOf(*form::tabCycle().front())->setFocus();
}

void Form1::setErrorReport(ErrorReport report) { m_errorReport = report ? std::move(report) : showErrorBox; }

void Form1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::SolidLine));
    const qreal perPixel = form::kTwipsPerPixel;
    for (const form::Line &l : form::kLines)
        painter.drawLine(QLineF(l.x1 / perPixel, l.y1 / perPixel, l.x2 / perPixel, l.y2 / perPixel));
}

const form::Control *Form1::rowOf(const QObject *widget) const
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), widget);
    return found == m_controls.end() ? nullptr : &form::kControls.at(static_cast<std::size_t>(found - m_controls.begin()));
}

QWidget *Form1::widgetOf(const form::Control &row) const
{
    return m_controls.at(static_cast<std::size_t>(&row - form::kControls.data()));
}

// Keys on the boxes and buttons go by the form's rules.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    const form::Control *focused = event->type() == QEvent::KeyPress ? rowOf(watched) : nullptr;
    if (!focused)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    static const std::map<int, form::Key> keys{
        {Qt::Key_Tab, form::Key::Tab},       {Qt::Key_Backtab, form::Key::Tab},   {Qt::Key_Return, form::Key::Return},
        {Qt::Key_Enter, form::Key::KeypadEnter}, {Qt::Key_Space, form::Key::Space}, {Qt::Key_Escape, form::Key::Escape},
        {Qt::Key_Left, form::Key::Left},     {Qt::Key_Right, form::Key::Right},   {Qt::Key_Up, form::Key::Up},
        {Qt::Key_Down, form::Key::Down},
    };
    const auto known = keys.find(key->key());
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    const form::Reaction reaction = form::react(
        *focused, {known == keys.end() ? form::Key::Other : known->second, modifiers.testFlag(Qt::ShiftModifier),
                   modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::AltModifier), key->isAutoRepeat()});
    switch (reaction.what) {
    case form::Reaction::Toolkit:
        return QWidget::eventFilter(watched, event);
    case form::Reaction::Nothing:
    case form::Reaction::Window: // the window manager's, which takes it before Qt does
        return true;
    case form::Reaction::Press:
        static_cast<QPushButton *>(watched)->click();
        return true;
    case form::Reaction::Focus:
        widgetOf(*reaction.target)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return true;
}

std::string Form1::text(Field box) const { return m_boxes.at(indexOf(box))->text().toStdString(); }

void Form1::setText(Field box, std::string_view text) { m_boxes.at(indexOf(box))->setText(fromUtf8(text)); }

// The result field reads as its caption alone, labelled by "Length of Side"
// beside it, so that flat review names it once. A label's text change is no
// event that a screen reader speaks (Orca ignores name changes of labels,
// and of anything without focus), so each new caption is also announced.
void Form1::setResult(std::string_view caption)
{
    m_lblLengthOfSide->setText(fromUtf8(caption)); // tells assistive technology of the name change itself
    announce(QString::fromStdString(form::resultAnnouncement(caption)));
}

void Form1::focusBox(Field box, form::Caret caret)
{
    QLineEdit *edit = m_boxes.at(indexOf(box));
    edit->setFocus();
    if (caret == form::Caret::SelectAll)
        edit->selectAll();
    else
        edit->end(false);
}

void Form1::focusButton(Command button) { m_buttons.at(indexOf(button))->setFocus(); }

std::string Form1::decimalSeparator() const { return QLocale().decimalPoint().toStdString(); }

void Form1::reportError(std::string_view message) { m_errorReport(this, fromUtf8(message)); }

void Form1::quit()
{
    close();
    QCoreApplication::exit(0);
}

// Qt 6.8 and later send a polite announcement, which AT-SPI passes to the
// screen reader as it is. Qt 6.4 has neither that event nor live-region
// attributes, so there a notification that takes no room is named with the
// message and shown again: the form in which AT-SPI gives a message that the
// user should hear when it appears.
void Form1::announce(const QString &message)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(m_lblLengthOfSide, message);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    m_announcement->setAccessibleName(message);
    m_announcement->hide();
    m_announcement->show();
#endif
}
