// The main window as the benchmarks open it: on the catalogue of the data folder, with dialogs
// that answer nothing, shown and painted.
#pragma once

#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "bench/BenchCommon.h"
#include "catalogue/file/LoadCatalogue.h"
#include "tests/ui/Controls.h"
#include "ui/ArticleGrid.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/SaveDialog.h"

namespace kwo::bench {

class SilentDialogs : public Dialogs {
  public:
    void PlainMessage(std::string_view) override {}
    void InformationMessage(std::string_view) override {}
    bool ConfirmQuestion(std::string_view) override { return false; }
    bool WarningQuestion(std::string_view) override { return false; }
    void ErrorBox(std::string_view) override { std::abort(); }
    void ShortcutList(std::string_view) override {}
    std::optional<std::size_t> ChooseOne(std::string_view, std::string_view,
                                         const std::vector<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::size_t> ChooseOneText(std::string_view, std::string_view,
                                             const std::vector<std::string>&) override {
        return std::nullopt;
    }
    std::optional<std::string> AskText(std::string_view, std::string_view) override {
        return std::nullopt;
    }
    std::optional<PublishingChoice> AskPublishing(const PublishingChoice&) override {
        return std::nullopt;
    }
};

class NoSaveDialog : public SaveDialog {
  public:
    std::optional<QString> Execute(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
};

inline void PaintList(MainWindow& form) {
    kwo::test::PanelOf<kwo::ArticleGrid>(&form)->viewport()->repaint();
}

// A window is painted only once the platform has exposed it.
inline void ShowExposed(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::abort();
    }
}

// The data folder made the current one, as the program is started there.
struct InDataFolder {
    InDataFolder() { std::filesystem::current_path(DataFolder()); }
};

// The main window open and painted on the catalogue of the data folder, as a user finds it.
struct OpenWindow {
    OpenWindow() : form(catalogue, dialogs, saveDialog) {
        ShowExposed(form);
        PaintList(form);
    }
    InDataFolder folder;  // first, so that the window starts there
    SilentDialogs dialogs;
    NoSaveDialog saveDialog;
    Catalogue catalogue;
    MainWindow form;
};

}  // namespace kwo::bench
