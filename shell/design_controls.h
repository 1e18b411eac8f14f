// The windows' controls built from the design's table (frontend/window_design.h): each widget of
// its kind, with its text, colours, alignment and state at start, named as the table names it.
#pragma once

#include <QColor>
#include <QWidget>
#include <span>

#include "frontend/window_design.h"

namespace gobix {

class DesignLayout;

inline QColor colour(frontend::Rgb rgb) {
    return {rgb.red, rgb.green, rgb.blue};
}

// Every control of `table` on `window`, placed by `layout` at each zoom.
void make_controls(QWidget* window, std::span<const frontend::Control> table, DesignLayout& layout);

// The tab order of `table` among `window`'s controls that can take the focus.
void set_tab_order(QWidget* window, std::span<const frontend::Control> table);

// The control of `window` that the table names `name`.
template <typename Widget>
Widget* design_control(const QWidget* window, std::string_view name) {
    return window->findChild<Widget*>(QString::fromUtf8(name.data(), static_cast<int>(name.size())),
                                      Qt::FindDirectChildrenOnly);
}

}  // namespace gobix
