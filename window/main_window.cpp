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
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr qreal kTwipsPerPixel = 15;

enum class Kind { PushButton, TextBox, Label, BorderedLabel };
using Part = Form1::Part;

struct Control {
    Kind kind;
    Part part; // the control the code works with, if any
    const char *name;
    const char *text;
    int left, top, width, height; // twips; a label sized to its text keeps only left and top
    qreal pointSize;               // 0: the window's default font
    int colour;                    // 0x00BBGGRR, or -1 for the default text colour
    int tabPlace;
    Part names = Part::None; // for a label: the field it names
};

// In the order the window holds them.
constexpr std::array<Control, 15> kControls{{
    {Kind::PushButton, Part::Exit, "cmdExit", "Exit", 3600, 3000, 1215, 495, 12, -1, 10},
    {Kind::PushButton, Part::Clear, "cmdClear", "Clear", 2040, 3000, 1215, 495, 12, -1, 9},
    {Kind::PushButton, Part::Calculate, "cmdCalculate", "Calculate", 480, 3000, 1215, 495, 12, -1, 8},
    {Kind::TextBox, Part::AngleA, "txtAngleA", "", 2040, 1320, 1335, 495, 0, -1, 6},
    {Kind::TextBox, Part::Side2, "txtSide2", "", 2040, 720, 1335, 495, 0, -1, 5},
    {Kind::TextBox, Part::Side1, "txtSide1", "", 2040, 120, 1335, 495, 0, -1, 4},
    {Kind::Label, Part::None, "Label8", "Angle A", 4080, 2160, 705, 240, 9.75, -1, 14},
    {Kind::Label, Part::None, "Label7", "Side 3", 5520, 1320, 570, 240, 9.75, -1, 13},
    {Kind::Label, Part::None, "Label6", "Side 2", 4560, 2640, 570, 240, 9.75, -1, 12},
    {Kind::Label, Part::None, "Label5", "Side 1", 3840, 1200, 570, 240, 9.75, -1, 11},
    {Kind::BorderedLabel, Part::Result, "lblLengthOfSide", "", 2040, 1920, 1335, 495, 0, -1, 7},
    {Kind::Label, Part::None, "Label4", "Length of Side", 120, 2040, 1560, 300, 12, 0x00FF80FF, 3, Part::Result},
    {Kind::Label, Part::None, "Label3", "Enter Angle A", 120, 1440, 1485, 300, 12, 0x00C000C0, 2, Part::AngleA},
    {Kind::Label, Part::None, "Label2", "Enter Side 2", 120, 840, 1320, 300, 12, 0x000000C0, 1, Part::Side2},
    {Kind::Label, Part::None, "Label1", "Enter Side 1", 120, 240, 1320, 300, 12, 0x00C0C000, 0, Part::Side1},
}};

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

// The design font first, then stand-ins of nearly the same widths.
QFont designFont(qreal pointSize)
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

QString fieldName(quorvand::Field field)
{
    switch (field) {
    case quorvand::Field::Side1:
        return QStringLiteral("Side 1");
    case quorvand::Field::Side2:
        return QStringLiteral("Side 2");
    case quorvand::Field::AngleA:
        return QStringLiteral("Angle A");
    case quorvand::Field::Side3:
        break;
    }
    return QStringLiteral("The result, Side 3,");
}

void showErrorBox(QWidget *window, const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvand"), message, QMessageBox::Ok, window);
    box.exec();
}

std::string_view view(const QByteArray &text) { return {text.constData(), static_cast<size_t>(text.size())}; }

const QString kAnnouncementName = QStringLiteral("resultAnnouncement");

// Assistive technology sees the window as a frame, not as a plain client
// area, and the announcement of a new result as a notification.
QAccessibleInterface *accessibleForm(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("Form1"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (object->objectName() == kAnnouncementName)
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent), m_errorReport(showErrorBox)
{
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleForm), true);
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quorvand"));
    // The window's default font, which the boxes and the result field show:
    // the design's small sans serif, in which a caption of twelve characters
    // (1.234568E+07, 0.0001234568) fits the result field inside its frame.
    setFont(designFont(kDefaultPointSize));
    resize(pixels(kClientWidth), pixels(kClientHeight));

    std::map<int, QWidget *> tabOrder;
    std::map<Part, QWidget *> made;
    std::vector<std::pair<QLabel *, Part>> namingLabels;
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
            widget = box;
            break;
        }
        case Kind::Label:
        case Kind::BorderedLabel: {
            auto *label = new QLabel(QString::fromUtf8(c.text), this);
            label->setTextFormat(Qt::PlainText);
            if (c.kind == Kind::BorderedLabel)
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
            if (c.names != Part::None)
                namingLabels.emplace_back(label, c.names);
            widget = label;
            break;
        }
        }
        widget->setObjectName(QString::fromUtf8(c.name));
        if (c.part != Part::None)
            made[c.part] = widget;
        if (c.pointSize > 0)
            widget->setFont(designFont(c.pointSize));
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

    // The controls the code works with, as the loop made them.
    for (auto [part, slot] : {std::pair{Part::Side1, &m_txtSide1}, std::pair{Part::Side2, &m_txtSide2},
                              std::pair{Part::AngleA, &m_txtAngleA}})
        *slot = qobject_cast<QLineEdit *>(made.at(part));
    for (auto [part, slot] : {std::pair{Part::Calculate, &m_cmdCalculate}, std::pair{Part::Clear, &m_cmdClear},
                              std::pair{Part::Exit, &m_cmdExit}})
        *slot = qobject_cast<QPushButton *>(made.at(part));
    m_lblLengthOfSide = qobject_cast<QLabel *>(made.at(Part::Result));

    // Each label names the field beside it, for screen readers too.
    for (const auto &[label, field] : namingLabels)
        label->setBuddy(made.at(field));

    // Where each new result is announced to assistive technology (setResult).
    m_announcement = new QWidget(this);
    m_announcement->setObjectName(kAnnouncementName);
    m_announcement->setGeometry(0, 0, 0, 0);
    m_announcement->setFocusPolicy(Qt::NoFocus);
    m_announcement->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_announcement->hide();

    connect(m_cmdCalculate, &QPushButton::clicked, this, &Form1::calculateClicked);
    connect(m_cmdClear, &QPushButton::clicked, this, &Form1::clearClicked);
    connect(m_cmdExit, &QPushButton::clicked, this, &Form1::exitClicked);

    m_txtSide1->setFocus();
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
// and of anything without focus), and Qt 6.4 has neither an announcement
// event nor live-region attributes (both came with 6.8). So each new
// caption is also shown to assistive technology as a notification, "Length
// of Side 4.999999", the form AT-SPI gives a message that the user should
// hear when it appears; a blank result is announced as "blank", so that no
// stale value is left in the user's ears. The notification takes no room.
void Form1::setResult(const QString &caption)
{
    m_lblLengthOfSide->setText(caption); // tells assistive technology of the name change itself
    const QString value = caption.trimmed().isEmpty() ? QStringLiteral("blank") : caption;
    m_announcement->setAccessibleName(QStringLiteral("Length of Side ") + value);
    m_announcement->hide();
    m_announcement->show();
}

void Form1::calculateClicked()
{
    const QByteArray side1 = m_txtSide1->text().toUtf8();
    const QByteArray side2 = m_txtSide2->text().toUtf8();
    const QByteArray angleA = m_txtAngleA->text().toUtf8();
    const QByteArray separator = QLocale().decimalPoint().toUtf8();
    try {
        setResult(QString::fromStdString(
            quorvand::calculateSide(view(side1), view(side2), view(angleA), view(separator))));
        m_cmdClear->setFocus();
    } catch (const quorvand::Overflow &fault) {
        const bool negative = fault.negative();
        const QString limit = QString::fromStdString(
            quorvand::writeSingle(negative ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max(),
                                  view(separator)));
        m_errorReport(this, QStringLiteral("%1: %2 is %3 than %4, the %5 value this calculator holds.")
                                .arg(QString::fromUtf8(fault.what()), fieldName(fault.field()),
                                     negative ? QStringLiteral("smaller") : QStringLiteral("larger"), limit,
                                     negative ? QStringLiteral("smallest") : QStringLiteral("largest")));
        if (QLineEdit *box = boxOf(fault.field())) {
            box->setFocus();
            box->selectAll();
        } else {
            m_cmdCalculate->setFocus();
        }
    }
}

QLineEdit *Form1::boxOf(quorvand::Field field) const
{
    switch (field) {
    case quorvand::Field::Side1:
        return m_txtSide1;
    case quorvand::Field::Side2:
        return m_txtSide2;
    case quorvand::Field::AngleA:
        return m_txtAngleA;
    case quorvand::Field::Side3:
        break;
    }
    return nullptr;
}

void Form1::clearClicked()
{
    const QString blank(QLatin1Char(' '));
    m_txtSide1->setText(blank);
    m_txtSide2->setText(blank);
    m_txtAngleA->setText(blank);
    setResult(blank);
    m_txtSide1->setFocus();
}

void Form1::exitClicked()
{
    close();
    QCoreApplication::exit(0);
}
