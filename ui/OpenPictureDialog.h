#pragma once
// The open dialog for pictures: an open-file dialog with a preview pane,
// whose list of file types offers every format the picture loader knows.
// It is Qt's own dialog rather than the desktop's, so it works the same
// with or without a window manager, and tests can drive it.
#include <QFileDialog>

#include <functional>
#include <optional>
#include <string>

class QLabel;

class OpenPictureDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit OpenPictureDialog(QWidget* parent);

    // The list of file types: all known pictures first, then each format.
    static QStringList Filters();

    // The preview pane, showing the highlighted file when it loads.
    QLabel* Preview() const { return preview_; }

private:
    void ShowPreview(const QString& path);

    QLabel* preview_;
};

using OpenPictureFunction = std::function<std::optional<std::string>()>;

// Runs the dialog (the real one, or the hook a test installed): the chosen
// file's full path as the file system spells it, or nothing when the user
// cancelled.
std::optional<std::string> ChoosePictureFile(QWidget* parent);

// Replaces the dialog; returns the previous one. An empty function restores
// the real dialog.
OpenPictureFunction SetOpenPictureHook(OpenPictureFunction hook);
