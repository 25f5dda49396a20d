#include <QApplication>

#include "catalogue/Catalogue.h"
#include "ui/kwomain.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    kwo::Catalogue catalogue;
    kwo::TMainForm mainForm(catalogue);
    mainForm.show();
    return QApplication::exec();
}
