#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "catalogue/output/PrintedIndex.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kwo {

// Asks which years the printed index covers (one year, `firstYear` unless changed; a range, the
// years held unless changed; or all) and its title (the magazine's name and the years unless one
// is typed).
class PrintIndexDialog : public QDialog {
  public:
    PrintIndexDialog(QWidget* parent, std::int32_t firstYear,
                     std::optional<std::pair<std::int32_t, std::int32_t>> yearsHeld);

    // The years chosen; and the title, where one was typed.
    IndexYears Years() const;
    QString Title() const;

  private:
    // The controls, found by these names (NameControls).
    QRadioButton* oneYear;
    QSpinBox* year;
    QRadioButton* yearRange;
    QSpinBox* fromYear;
    QSpinBox* toYear;
    QRadioButton* allYears;
    QLineEdit* title;
    QPushButton* previewButton;
    QPushButton* cancelButton;
};

}  // namespace kwo
