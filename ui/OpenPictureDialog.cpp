#include "ui/OpenPictureDialog.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>

#include <filesystem>
#include <utility>

#include "pictures/PictureLoader.h"

namespace {

OpenPictureFunction& Hook() {
    static OpenPictureFunction hook;
    return hook;
}

constexpr int kPreviewSize = 160;

QString Pattern(const PictureFormat& format) {
    return "*." + QString::fromStdString(format.Extension);
}

}  // namespace

OpenPictureDialog::OpenPictureDialog(QWidget* parent)
    : QFileDialog(parent), preview_(new QLabel(this)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle("Open");
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters(Filters());
    preview_->setFixedSize(kPreviewSize, kPreviewSize);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    // Qt's own dialog lays itself out on a grid: the preview takes a column
    // of its own on the right.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->addWidget(preview_, 1, grid->columnCount(), grid->rowCount() - 1, 1);
    }
    connect(this, &QFileDialog::currentChanged, this, &OpenPictureDialog::ShowPreview);
}

QStringList OpenPictureDialog::Filters() {
    QStringList all;
    QStringList each;
    for (const PictureFormat& format : PictureFormats()) {
        all << Pattern(format);
        each << QString::fromStdString(format.Description) + " (" + Pattern(format) + ")";
    }
    return QStringList{"All (" + all.join(' ') + ")"} + each;
}

void OpenPictureDialog::ShowPreview(const QString& path) {
    preview_->clear();
    const std::string name = QFile::encodeName(path).toStdString();
    // Only a regular file is worth a try; a highlighted folder, device or
    // pipe shows nothing and is never opened.
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error)) return;
    try {
        const QImage picture = LoadPictureFile(name);
        preview_->setPixmap(QPixmap::fromImage(picture.scaled(preview_->size(), Qt::KeepAspectRatio,
                                                              Qt::SmoothTransformation)));
    } catch (const std::exception&) {
        // Browsing past a file that does not load is no error: the pane
        // stays empty.
    }
}

std::optional<std::string> ChoosePictureFile(QWidget* parent) {
    if (Hook()) return Hook()();
    OpenPictureDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

OpenPictureFunction SetOpenPictureHook(OpenPictureFunction hook) {
    return std::exchange(Hook(), std::move(hook));
}
