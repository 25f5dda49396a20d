#pragma once

#include <QMainWindow>

#include "catalogue/Catalogue.h"

namespace kwo {

// The main window: the menu bar, the article grid and the panels over it. It dispatches the
// commands; the catalogue does the work.
class TMainForm : public QMainWindow {
    Q_OBJECT

  public:
    explicit TMainForm(Catalogue& catalogue, QWidget* parent = nullptr);

  private:
    Catalogue& catalogue_;
};

}  // namespace kwo
