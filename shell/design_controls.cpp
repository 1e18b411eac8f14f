/*
 * Builds a window's Qt controls from a table. make_controls creates each one, names it and hands
 * it to the layout with its place; set_tab_order later finds the controls by those names, so it
 * must run after make_controls, on the same window and table.
 */
#include "shell/design_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "shell/widgets.h"

namespace gobix {

namespace {

QString text_of(std::string_view text) {
    // Passes the length, as a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

Qt::Alignment horizontal(frontend::Align align) {
    return align == frontend::Align::centre ? Qt::AlignHCenter : Qt::AlignLeft;
}

QWidget* make_control(QWidget* window, const frontend::Control& c) {
    switch (c.kind) {
        case frontend::ControlKind::button:
            return new FocusButton(text_of(c.text), window);
        case frontend::ControlKind::label:
            return make_label(window, text_of(c.text), colour(c.background), colour(c.foreground),
                              horizontal(c.align));
        case frontend::ControlKind::text_box:
            break;
    }
    // The table's text goes only into an editable box.
    QLineEdit* box = c.read_only ? make_score_box(window, colour(c.foreground))
                                 : new QLineEdit(text_of(c.text), window);
    box->setEnabled(c.enabled);
    if (c.align == frontend::Align::centre) {
        box->setAlignment(Qt::AlignCenter);
    }
    return box;
}

bool takes_focus(const frontend::Control& c) {
    return c.kind != frontend::ControlKind::label;
}

}  // namespace

void make_controls(QWidget* window, std::span<const frontend::Control> table,
                   DesignLayout& layout) {
    for (const frontend::Control& c : table) {
        QWidget* control = make_control(window, c);
        control->setObjectName(text_of(c.name));
        // Zero points means the table sets no font, so the layout is given none.
        if (c.points > 0) {
            layout.add(control, {c.left, c.top, c.width, c.height}, {{c.points, c.bold}});
        } else {
            layout.add(control, {c.left, c.top, c.width, c.height});
        }
    }
}

void set_tab_order(QWidget* window, std::span<const frontend::Control> table) {
    std::vector<const frontend::Control*> order;
    for (const frontend::Control& c : table) {
        if (takes_focus(c)) {
            order.push_back(&c);
        }
    }
    // Equal tab numbers would come out in no fixed order.
    std::sort(
        order.begin(), order.end(),
        [](const frontend::Control* a, const frontend::Control* b) { return a->tab < b->tab; });
    // Links each control to the one before it: tabs 3, 1, 2 are sorted and joined as 1 to 2, then
    // 2 to 3. With fewer than two controls the loop does nothing.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(design_control<QWidget>(window, order[i - 1]->name),
                             design_control<QWidget>(window, order[i]->name));
    }
}

}  // namespace gobix
