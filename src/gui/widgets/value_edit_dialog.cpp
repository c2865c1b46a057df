#include "gui/widgets/value_edit_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "gui/widgets/dialog_geometry.h"
#include "gui/widgets/event_hook.h"
#include "gui/widgets/input_shield.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/theme.h"

namespace velmora {
namespace {

constexpr int dialog_width = 600;
constexpr int dialog_height = 350;

// Adds `widget` centred, with the given space above and below.
void add_centred(QVBoxLayout* layout, QWidget* widget, int above, int below) {
    layout->addSpacing(above);
    layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addSpacing(below);
}

QLabel* make_label(const QString& text, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setContentsMargins(10, 0, 10, 0);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The description, every line whole: its lines wrap again at 350 pixels of
// text, and a description taller than the room the dialog leaves it scrolls.
QScrollArea* description_view(const QString& text) {
    constexpr int text_width = 350;
    auto* label = make_label(text, "value_description_label");
    label->setWordWrap(true);
    const int label_width = text_width + label->contentsMargins().left() + label->contentsMargins().right();
    label->setFixedSize(label_width, label->heightForWidth(label_width));

    auto* view = new QScrollArea;
    view->setObjectName("value_description_view");
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setWidget(label);
    view->viewport()->setAutoFillBackground(false);
    label->setAutoFillBackground(false);
    const int scroll_bar_width = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    view->setFixedWidth(label_width + scroll_bar_width);
    view->setMaximumHeight(label->height());
    view->setMinimumHeight(std::min(label->height(), 2 * label->fontMetrics().lineSpacing()));
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return view;
}

}  // namespace

ValueEditDialog::ValueEditDialog(QWidget* owner, std::size_t row, std::uint64_t table_generation,
                                 const ConfigRowTexts& texts, DefinitionRules rules,
                                 std::function<bool(ValueEditDialog&)> on_save)
    : QDialog(owner), row_(row), table_generation_(table_generation), texts_(texts), rules_(std::move(rules)) {
    const QString& name = texts_[name_column];
    setObjectName("value_edit_dialog");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("编辑配置: ") + name);
    // Keeps clicks and keys away from the main window while the dialog lives.
    new InputShield(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* name_label = make_label(QStringLiteral("配置名: ") + name, "value_name_label");
    name_label->setFont(arial_font(10, true));
    add_centred(layout, name_label, 5, 5);

    layout->addSpacing(5);
    layout->addWidget(description_view(QStringLiteral("描述: ") + texts[description_column]), 1, Qt::AlignHCenter);
    layout->addSpacing(5);

    add_centred(layout, make_label(QStringLiteral("默认值: ") + texts[default_column], "value_default_label"), 5, 5);
    // What the definition allows, when it says so.
    if (const QString rules = rules_summary(rules_); !rules.isEmpty()) {
        auto* rules_label = make_label(rules, "value_rules_label");
        rules_label->setWordWrap(true);
        rules_label->setFixedWidth(350 + 20);
        add_centred(layout, rules_label, 0, 5);
    }
    add_centred(layout, make_label(QStringLiteral("修改值:"), "value_entry_label"), 10, 0);

    entry_ = new QLineEdit(texts[override_column]);
    entry_->setObjectName("value_entry");
    entry_->setFixedWidth(entry_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 40 + 12);
    add_centred(layout, entry_, 5, 5);
    offer_choices(rules_);

    auto* buttons = new QWidget;
    auto* button_row = new QHBoxLayout(buttons);
    button_row->setContentsMargins(0, 0, 0, 0);
    button_row->setSpacing(10);  // 5 pixels on each side of each button
    auto* save = new QPushButton(QStringLiteral("保存"));
    save->setObjectName("value_save_button");
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName("value_cancel_button");
    // Enter in the entry saves through the entry alone, not again through a default button.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    button_row->addWidget(save);
    button_row->addWidget(cancel);
    add_centred(layout, buttons, 10, 10);
    layout->addStretch(0);  // what the description leaves over stays below the buttons

    const auto save_and_close = [this, on_save = std::move(on_save)] {
        if (on_save(*this)) close();
    };
    connect(save, &QPushButton::clicked, this, save_and_close);
    connect(entry_, &QLineEdit::returnPressed, this, save_and_close);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(dialog_width, dialog_height);
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(centred_origin(screen->size().width(), screen->size().height(), dialog_width, dialog_height));
    show();
    entry_->setFocus();
}

void ValueEditDialog::offer_choices(const DefinitionRules& rules) {
    if (rules.choices.empty()) return;
    // A list of the choices under the entry, narrowed to those containing
    // what is typed; any other text can still be typed and saved.
    QStringList choices;
    for (const auto& choice : rules.choices) choices << to_qstring(choice);
    auto* completer = new QCompleter(choices, entry_);
    completer->setObjectName("value_choices");
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    entry_->setCompleter(completer);
    // Enter on the open list takes the highlighted choice and closes the
    // list, nothing more: the completer would pass the key on to the entry,
    // whose Enter saves. Our hook, installed after the completer's, comes first.
    QAbstractItemView* list = completer->popup();
    filter_event(list, QEvent::KeyPress, [this, completer, list](QEvent* event) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !list->isVisible()) return false;
        if (const QModelIndex current = list->currentIndex(); current.isValid())
            entry_->setText(current.data(completer->completionRole()).toString());
        list->hide();
        return true;
    });
    // Down opens the whole list, as a combo box would.
    filter_event(entry_, QEvent::KeyPress, [completer](QEvent* event) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down || completer->popup()->isVisible()) return false;
        completer->setCompletionPrefix(QString());
        completer->complete();
        return true;
    });
}

}  // namespace velmora
