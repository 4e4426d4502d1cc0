/*
 * Builds a frameless, application-modal keypad window that edits one cParameter. Edit loads the
 * parameter's caption, range and current text, with the text selected. The digit, dot, delete and
 * clean keys change the entry through cKeypadEntry's string rules. OK parses and range-checks the
 * entry and hands it to the parameter, while Cancel only closes. The parameter is held through a
 * guarded pointer, so one deleted while the keypad is open reads as null at OK.
 */
#include "ui/popups/PopupA.h"

#include "ui/popups/cKeypadEntry.h"
#include "ui/widgets/cParameter.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor BACKGROUND(150, 150, 150);
const char* const WINDOW_STYLE = "QMainWindow {background-color: rgb(150, 150, 150); }";
const char* const EDIT_STYLE = "QLineEdit {background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);}";
const int EDIT_POINTS = 48;
const int LABEL_POINTS = 20;
const int KEY_POINTS = 20;
const int KEY_WIDTH = 110;
const int KEY_HEIGHT = 70;
// The caption's fixed width equals four minimum key widths, the width of the four key columns it
// spans.
const int LABEL_WIDTH = 4 * KEY_WIDTH;

// Builds a key's style sheet from its normal (%1) and pressed (%2) background colours.
QString KeyStyle(const QString& aBackground, const QString& aPressed)
{
    return QStringLiteral("QPushButton {background-color: %1; color: rgb(255, 255, 255); border-width: 2px; "
                          "border-radius: 5px;}             QPushButton:pressed {background-color: %2;}")
        .arg(aBackground, aPressed);
}

// Key grid: row 0 the entry, row 1 the caption, rows 2-5 the keys.
const int ROW_EDIT = 0;
const int ROW_LABEL = 1;
const int ROW_789 = 2;
const int ROW_456 = 3;
const int ROW_123 = 4;
const int ROW_0 = 5;
} // namespace

PopupA::PopupA(QWidget* aParent) : QWidget(aParent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PopupA"));
    setWindowTitle(QStringLiteral("Form"));
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet(QLatin1String(WINDOW_STYLE));
    QPalette background = palette();
    background.setColor(QPalette::Window, BACKGROUND);
    setPalette(background);
    // autoFillBackground makes the palette's grey fill the frameless window itself.
    setAutoFillBackground(true);

    gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    vlInfo = new QVBoxLayout();
    vlInfo->setObjectName(QStringLiteral("vlInfo"));

    iEdit = new QLineEdit(this);
    iEdit->setAlignment(Qt::AlignCenter);
    iEdit->setStyleSheet(QLatin1String(EDIT_STYLE));
    QFont font = iEdit->font();
    font.setPointSize(EDIT_POINTS);
    font.setBold(true);
    iEdit->setFont(font);

    iLabel = new QLabel(this);
    iLabel->setWordWrap(true);
    iLabel->setAlignment(Qt::AlignCenter);
    iLabel->setFixedWidth(LABEL_WIDTH);

    // The entry spans all four columns of row 0, and the caption's own vertical layout spans row
    // 1.
    gridLayout_2->addWidget(iEdit, ROW_EDIT, 0, 1, 4);
    vlInfo->addWidget(iLabel);
    gridLayout_2->addLayout(vlInfo, ROW_LABEL, 0, 1, 4);

    const QString digitStyle = KeyStyle(QStringLiteral("rgb(100, 100, 100)"), QStringLiteral("rgb(140, 140, 140)"));
    for (int digit = 0; digit <= 9; ++digit)
        iDigits[digit] = MakeKey(QString::number(digit), digitStyle);
    iBtnDot = MakeKey(QStringLiteral("."), digitStyle);
    iBtnDel = MakeKey(QStringLiteral("<-"), digitStyle);
    iBtnCancel = MakeKey(tr("Cancel"),
                         KeyStyle(QStringLiteral("rgb(180, 100, 100)"), QStringLiteral("rgb(200, 150, 150)")));
    iBtnClean = MakeKey(tr("Clean"),
                        KeyStyle(QStringLiteral("rgb(180, 180, 100)"), QStringLiteral("rgb(200, 200, 150)")));
    iBtnOK = MakeKey(tr("OK"), KeyStyle(QStringLiteral("rgb(100, 180, 100)"), QStringLiteral("rgb(150, 200, 150)")));

    // Digits 1-9 fill a 3x3 block with 7-8-9 on top: (digit-1)/3 picks the row and (digit-1)%3 the
    // column. For example, 5 goes to rows[1] = ROW_456, column 1, and 7 goes to rows[2] = ROW_789,
    // column 0.
    const int rows[3] = {ROW_123, ROW_456, ROW_789};
    for (int digit = 1; digit <= 9; ++digit)
        gridLayout_2->addWidget(iDigits[digit], rows[(digit - 1) / 3], (digit - 1) % 3);
    gridLayout_2->addWidget(iBtnDel, ROW_789, 3);
    gridLayout_2->addWidget(iBtnClean, ROW_456, 3);
    gridLayout_2->addWidget(iBtnCancel, ROW_123, 3);
    // The 0 key spans two columns so the dot fits beside it. Edit widens it to three when the dot
    // is hidden.
    gridLayout_2->addWidget(iDigits[0], ROW_0, 0, 1, 2);
    gridLayout_2->addWidget(iBtnDot, ROW_0, 2);
    gridLayout_2->addWidget(iBtnOK, ROW_0, 3);

    connect(iDigits[0], &QPushButton::clicked, this, &PopupA::pb0_clicked);
    connect(iDigits[1], &QPushButton::clicked, this, &PopupA::pb1_clicked);
    connect(iDigits[2], &QPushButton::clicked, this, &PopupA::pb2_clicked);
    connect(iDigits[3], &QPushButton::clicked, this, &PopupA::pb3_clicked);
    connect(iDigits[4], &QPushButton::clicked, this, &PopupA::pb4_clicked);
    connect(iDigits[5], &QPushButton::clicked, this, &PopupA::pb5_clicked);
    connect(iDigits[6], &QPushButton::clicked, this, &PopupA::pb6_clicked);
    connect(iDigits[7], &QPushButton::clicked, this, &PopupA::pb7_clicked);
    connect(iDigits[8], &QPushButton::clicked, this, &PopupA::pb8_clicked);
    connect(iDigits[9], &QPushButton::clicked, this, &PopupA::pb9_clicked);
    connect(iBtnDot, &QPushButton::clicked, this, &PopupA::pbDot_clicked);
    connect(iBtnDel, &QPushButton::clicked, this, &PopupA::pbDel_clicked);
    connect(iBtnClean, &QPushButton::clicked, this, &PopupA::pbClean_clicked);
    connect(iBtnCancel, &QPushButton::clicked, this, &PopupA::pbCancel_clicked);
    connect(iBtnOK, &QPushButton::clicked, this, &PopupA::pbOK_clicked);
}

QPushButton* PopupA::MakeKey(const QString& aText, const QString& aStyle)
{
    auto* key = new QPushButton(aText, this);
    key->setMinimumSize(KEY_WIDTH, KEY_HEIGHT);
    // Keys widen to share the grid's width but keep a fixed height.
    key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    key->setStyleSheet(aStyle);
    key->setFocusPolicy(Qt::NoFocus);   // the entry keeps the focus and its selection
    QFont font = key->font();
    font.setPointSize(KEY_POINTS);
    key->setFont(font);
    return key;
}

// Called by Edit and again by OK on a refused value, so the caption can change while the keypad is
// open. The font size is set before measuring so the measured height matches what is drawn.
void PopupA::ShowLabel(const QString& aText)
{
    QFont font = iLabel->font();
    font.setPointSize(LABEL_POINTS);
    iLabel->setFont(font);
    iLabel->setText(aText);
    // A wrapped caption takes the lines it needs before the keypad is sized.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, LABEL_WIDTH, QWIDGETSIZE_MAX),
                                                         Qt::AlignCenter | Qt::TextWordWrap, aText);
    iLabel->setMinimumHeight(needed.height());
}

// A null parameter is stored as null and nothing else changes, so a later OK just closes.
void PopupA::Edit(cParameter* aParameter)
{
    iParameter = aParameter;
    if (!aParameter)
        return;
    const bool numeric = aParameter->isNumeric();
    gridLayout_2->removeWidget(iDigits[0]);
    // Text-form parameters have no dot key, so the 0 key spans 2 columns when numeric and 3
    // otherwise. It is removed first so the layout holds only one item for it.
    gridLayout_2->addWidget(iDigits[0], ROW_0, 0, 1, numeric ? 2 : 3);
    iBtnDot->setVisible(numeric);
    // Passing numeric makes text-form parameters show their bounds in the two-decimal form.
    ShowLabel(aParameter->caption()
              + cKeypadEntry::RangeText(aParameter->minimum(), aParameter->maximum(), numeric));
    iEdit->setText(aParameter->text());
    // This selection is what Digit and pbDot_clicked test to replace the loaded text on the first
    // key.
    iEdit->selectAll();
    iEdit->setFocus();
}

// A key acts like typing: while the loaded text is still selected, the first key replaces it.
void PopupA::Digit(int aDigit)
{
    // With the whole text selected, del() empties the entry: a loaded "12.5" followed by key 3
    // gives "3".
    if (iEdit->hasSelectedText())
        iEdit->del();
    iEdit->setText(cKeypadEntry::AddDigit(iEdit->text(), aDigit));
}

void PopupA::pb0_clicked() { Digit(0); }
void PopupA::pb1_clicked() { Digit(1); }
void PopupA::pb2_clicked() { Digit(2); }
void PopupA::pb3_clicked() { Digit(3); }
void PopupA::pb4_clicked() { Digit(4); }
void PopupA::pb5_clicked() { Digit(5); }
void PopupA::pb6_clicked() { Digit(6); }
void PopupA::pb7_clicked() { Digit(7); }
void PopupA::pb8_clicked() { Digit(8); }
void PopupA::pb9_clicked() { Digit(9); }

// Like a digit, a dot first replaces a selected loaded text, so a loaded "12" then "." gives ".".
// AddDot then refuses a second point, so "1.5" stays "1.5".
void PopupA::pbDot_clicked()
{
    if (iEdit->hasSelectedText())
        iEdit->del();
    iEdit->setText(cKeypadEntry::AddDot(iEdit->text()));
}

// Delete cancels replace-on-first-key and trims one character: "12.5" gives "12.", and an empty
// text stays empty.
void PopupA::pbDel_clicked()
{
    iEdit->deselect();
    iEdit->setText(cKeypadEntry::RemoveLast(iEdit->text()));
}

// Clearing also drops any selection, so later keys append to the empty entry.
void PopupA::pbClean_clicked()
{
    iEdit->clear();
}

// Leaves the parameter untouched.
void PopupA::pbCancel_clicked()
{
    close();
}

// An empty entry or a vanished parameter closes without any change. Text parameters take the entry
// as typed, while numeric ones must parse and lie in range. Otherwise the caption turns into the
// out-of-range text and the entry stays as typed.
void PopupA::pbOK_clicked()
{
    // Entry and parameter are read into locals and the parameter is updated only after close(), so
    // whatever its update triggers finds the keypad already closed.
    const QString entry = iEdit->text();
    cParameter* const parameter = iParameter;
    if (entry.isEmpty() || !parameter) {
        close();
        return;
    }
    if (!parameter->isNumeric()) {
        close();
        parameter->setTextFromUser(entry);
        return;
    }
    // A lone "." or "-" is no number: refused like a value out of range, never taken as 0.
    bool isNumber = false;
    const double value = entry.toDouble(&isNumber);
    if (isNumber && parameter->inRange(value)) {
        close();
        parameter->setValueFromUser(value);
        return;
    }
    // For a range of 0 to 100 the caption becomes "out of [0.00..100.00]", and the keypad stays
    // open for another try.
    ShowLabel(tr("out of") + cKeypadEntry::OutOfRangeText(parameter->minimum(), parameter->maximum()));
}
