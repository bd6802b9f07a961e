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

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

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

    std::map<int, QWidget *> tabOrder;
    std::array<QWidget *, form::kInputFields + 1> fields{}; // each field's box, and the result field
    std::vector<std::pair<QLabel *, Field>> namingLabels;
    for (const form::Control &c : form::kControls) {
        QWidget *widget = nullptr;
        switch (c.kind) {
        case Kind::PushButton: {
            auto *button = new QPushButton(QString::fromUtf8(c.text), this);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(this);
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
            } else if (c.field) {
                namingLabels.emplace_back(label, *c.field);
            }
            widget = label;
            break;
        }
        }
        widget->setObjectName(QString::fromUtf8(c.name));
        if (c.kind != Kind::Label && c.field)
            fields.at(indexOf(*c.field)) = widget;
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
        if (widget->focusPolicy() != Qt::NoFocus)
            tabOrder[c.tabPlace] = widget;
    }

    QWidget *previous = nullptr;
    for (const auto &[place, widget] : tabOrder) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }

    // Each label names the field beside it, for screen readers too.
    for (const auto &[label, field] : namingLabels)
        label->setBuddy(fields.at(indexOf(field)));

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    m_announcement = new QWidget(this);
    m_announcement->setObjectName(kAnnouncementName);
    m_announcement->setGeometry(0, 0, 0, 0);
    m_announcement->setFocusPolicy(Qt::NoFocus);
    m_announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_announcement->hide();
#endif

    m_boxes.front()->setFocus();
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

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // A focused button is pressed by Return and keypad Enter as well as Space.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (auto *button = qobject_cast<QPushButton *>(watched)) {
                button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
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

void Form1::focusBox(Field box, bool selectAll)
{
    QLineEdit *edit = m_boxes.at(indexOf(box));
    edit->setFocus();
    if (selectAll)
        edit->selectAll();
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
