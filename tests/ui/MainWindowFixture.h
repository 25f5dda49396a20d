/*
 * Gives the UI tests a real main window over a four-record catalogue file, with scripted dialogs
 * in place of real ones. SetUp just writes the file; the window appears when a test calls Open,
 * which leaves room to change the folder first. Tests then drive form and read back Shown and
 * dialogs.shown.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "catalogue/order/ArticleOrder.h"
#include "tests/support/CatalogueFixtures.h"
#include "tests/support/TestFolder.h"
#include "tests/ui/Controls.h"
#include "tests/ui/ScriptedDialogs.h"
#include "ui/ArticleGrid.h"
#include "ui/MainWindow.h"

namespace kwo::test {

// A main window over a small catalogue in a fresh folder, shown as at start-up.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteCatalogueFile(folder.path() / "catalog.kwc",
                           {
                               {"Ice", "Zoe", "Adams", "3", "2016", "8"},
                               {"apple", "Adam", "Zola", "12", "2020", "12"},
                               {"ICE", "", "ESA", "1", "2001", "5"},
                               {"Zebra", "Bea", "Moss", "7", "2016", "8"},
                           });
    }

    void Open() {
        form = std::make_unique<MainWindow>(catalogue, dialogs, saveDialog);
        form->show();
        // Keyboard focus needs an active window; processEvents then delivers what showing and
        // activating have queued.
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
    }

    std::vector<std::int32_t> Shown() const {
        std::vector<std::int32_t> rows;
        // Row 0 is the heading. Records count from 1 in file order, so apple is 2.
        for (std::int32_t row = 1; row < PanelOf<ArticleGrid>(form.get())->RowCount(); ++row) {
            rows.push_back(PanelOf<ArticleGrid>(form.get())->RecordAt(row));
        }
        return rows;
    }

    TestFolder folder;
    Catalogue catalogue;
    ScriptedDialogs dialogs;
    ScriptedSaveDialog saveDialog;
    // Declared last and so destroyed first, while the catalogue and dialogs it was given still
    // exist.
    std::unique_ptr<MainWindow> form;
};

}  // namespace kwo::test
