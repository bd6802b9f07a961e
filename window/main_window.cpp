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

constexpr qreal kTwipsPerPixel = 15;

enum class Kind { PushButton, TextBox, Label, BorderedLabel };
using quorvand::Field;

struct Control {
    Kind kind;
    const char *name;
    const char *text;
    int left, top, width, height; // twips; a label sized to its text keeps only left and top
    qreal pointSize;               // 0: the window's default font
    int colour;                    // 0x00BBGGRR, or -1 for the default text colour
    int tabPlace;
    // The field a box holds or the result field shows, or that a label names.
    std::optional<Field> field = std::nullopt;
};

// In the order the window holds them.
constexpr std::array<Control, 15> kControls{{
    {Kind::PushButton, "cmdExit", "Exit", 3600, 3000, 1215, 495, 12, -1, 10},
    {Kind::PushButton, "cmdClear", "Clear", 2040, 3000, 1215, 495, 12, -1, 9},
    {Kind::PushButton, "cmdCalculate", "Calculate", 480, 3000, 1215, 495, 12, -1, 8},
    {Kind::TextBox, "txtAngleA", "", 2040, 1320, 1335, 495, 0, -1, 6, Field::AngleA},
    {Kind::TextBox, "txtSide2", "", 2040, 720, 1335, 495, 0, -1, 5, Field::Side2},
    {Kind::TextBox, "txtSide1", "", 2040, 120, 1335, 495, 0, -1, 4, Field::Side1},
    {Kind::Label, "Label8", "Angle A", 4080, 2160, 705, 240, 9.75, -1, 14},
    {Kind::Label, "Label7", "Side 3", 5520, 1320, 570, 240, 9.75, -1, 13},
    {Kind::Label, "Label6", "Side 2", 4560, 2640, 570, 240, 9.75, -1, 12},
    {Kind::Label, "Label5", "Side 1", 3840, 1200, 570, 240, 9.75, -1, 11},
    {Kind::BorderedLabel, "lblLengthOfSide", "", 2040, 1920, 1335, 495, 0, -1, 7, Field::Side3},
    {Kind::Label, "Label4", "Length of Side", 120, 2040, 1560, 300, 12, 0x00FF80FF, 3, Field::Side3},
    {Kind::Label, "Label3", "Enter Angle A", 120, 1440, 1485, 300, 12, 0x00C000C0, 2, Field::AngleA},
    {Kind::Label, "Label2", "Enter Side 2", 120, 840, 1320, 300, 12, 0x000000C0, 1, Field::Side2},
    {Kind::Label, "Label1", "Enter Side 1", 120, 240, 1320, 300, 12, 0x00C0C000, 0, Field::Side1},
}};

// How the error box names each field, indexed by Field.
constexpr std::array<const char *, kInputFields + 1> kFieldNames{"Side 1", "Side 2", "Angle A", "The result, Side 3,"};

std::size_t indexOf(Field field) { return static_cast<std::size_t>(field); }
static_assert(kInputFields == std::size_t(Field::Side3), "one box for each field read before the result");

struct Line {
    int x1, y1, x2, y2; // twips
};
constexpr std::array<Line, 3> kLines{{
    {3840, 2520, 6000, 2520}, // Line1, the base: side 2
    {4920, 840, 3840, 2520},  // Line2, the left edge: side 1
    {4920, 840, 6000, 2520},  // Line3, the right edge: side 3
}};

constexpr qreal kDefaultPointSize = 8.25;
constexpr int kClientWidth = 6690;
constexpr int kClientHeight = 5325;

int pixels(int twips) { return qRound(twips / kTwipsPerPixel); }

// "MS Sans Serif" first, the font the layout was measured in, then stand-ins
// of nearly the same widths.
QFont layoutFont(qreal pointSize)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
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
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvand"), message, QMessageBox::Ok, window);
    box.exec();
}

std::string_view view(const QByteArray &text) { return {text.constData(), static_cast<size_t>(text.size())}; }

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
    setWindowTitle(QStringLiteral("Quorvand"));
    // The window's default font, which the boxes and the result field show:
    // a small sans serif, in which a caption of twelve characters
    // (1.234568E+07, 0.0001234568) fits the result field inside its frame.
    setFont(layoutFont(kDefaultPointSize));
    resize(pixels(kClientWidth), pixels(kClientHeight));

    std::map<int, QWidget *> tabOrder;
    std::array<QWidget *, kInputFields + 1> fields{}; // each field's box, and the result field
    std::vector<std::pair<QLabel *, Field>> namingLabels;
    for (const Control &c : kControls) {
        QWidget *widget = nullptr;
        switch (c.kind) {
        case Kind::PushButton: {
            auto *button = new QPushButton(QString::fromUtf8(c.text), this);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            button->installEventFilter(this);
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
            widget->move(pixels(c.left), pixels(c.top));
            widget->adjustSize();
        } else {
            widget->setGeometry(pixels(c.left), pixels(c.top), pixels(c.width), pixels(c.height));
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

    m_cmdCalculate = findChild<QPushButton *>(QStringLiteral("cmdCalculate"), Qt::FindDirectChildrenOnly);
    m_cmdClear = findChild<QPushButton *>(QStringLiteral("cmdClear"), Qt::FindDirectChildrenOnly);
    m_cmdExit = findChild<QPushButton *>(QStringLiteral("cmdExit"), Qt::FindDirectChildrenOnly);

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    m_announcement = new QWidget(this);
    m_announcement->setObjectName(kAnnouncementName);
    m_announcement->setGeometry(0, 0, 0, 0);
    m_announcement->setFocusPolicy(Qt::NoFocus);
    m_announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_announcement->hide();
#endif

    connect(m_cmdCalculate, &QPushButton::clicked, this, &Form1::calculateClicked);
    connect(m_cmdClear, &QPushButton::clicked, this, &Form1::clearClicked);
    connect(m_cmdExit, &QPushButton::clicked, this, &Form1::exitClicked);

    m_boxes.front()->setFocus();
}

void Form1::setErrorReport(ErrorReport report) { m_errorReport = report ? std::move(report) : showErrorBox; }

void Form1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0, Qt::SolidLine));
    for (const Line &l : kLines)
        painter.drawLine(QLineF(l.x1 / kTwipsPerPixel, l.y1 / kTwipsPerPixel, l.x2 / kTwipsPerPixel, l.y2 / kTwipsPerPixel));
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

// The result field reads as its caption alone, labelled by "Length of Side"
// beside it, so that flat review names it once. A label's text change is no
// event that a screen reader speaks (Orca ignores name changes of labels,
// and of anything without focus), so each new caption is also announced,
// "Length of Side 4.999999"; a blank result as "blank", so that no stale
// value is left in the user's ears.
void Form1::setResult(const QString &caption)
{
    m_lblLengthOfSide->setText(caption); // tells assistive technology of the name change itself
    const QString value = caption.trimmed().isEmpty() ? QStringLiteral("blank") : caption;
    announce(QStringLiteral("Length of Side ") + value);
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

void Form1::calculateClicked()
{
    std::array<QByteArray, kInputFields> texts;
    for (std::size_t i = 0; i < kInputFields; ++i)
        texts[i] = m_boxes[i]->text().toUtf8();
    const QByteArray separator = QLocale().decimalPoint().toUtf8();
    try {
        setResult(QString::fromStdString(quorvand::calculateSide(view(texts[indexOf(Field::Side1)]),
                                                                 view(texts[indexOf(Field::Side2)]),
                                                                 view(texts[indexOf(Field::AngleA)]), view(separator))));
        m_cmdClear->setFocus();
    } catch (const quorvand::Overflow &fault) {
        const bool negative = fault.negative();
        const QString message =
            negative ? tr("Overflow: %1 is smaller than %2, the smallest value this calculator holds.")
                     : tr("Overflow: %1 is larger than %2, the largest value this calculator holds.");
        const float limit = negative ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
        m_errorReport(this, message.arg(QString::fromUtf8(kFieldNames.at(indexOf(fault.field()))),
                                        QString::fromStdString(quorvand::writeSingle(limit, view(separator)))));
        if (QLineEdit *box = boxOf(fault.field())) {
            box->setFocus();
            box->selectAll();
        } else {
            m_cmdCalculate->setFocus();
        }
    }
}

QLineEdit *Form1::boxOf(Field field) const
{
    return indexOf(field) < m_boxes.size() ? m_boxes[indexOf(field)] : nullptr;
}

void Form1::clearClicked()
{
    const QString blank(QLatin1Char(' '));
    for (QLineEdit *box : m_boxes)
        box->setText(blank);
    setResult(blank);
    m_boxes.front()->setFocus();
}

void Form1::exitClicked()
{
    close();
    QCoreApplication::exit(0);
}
