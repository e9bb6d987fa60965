#include "app/ApplicationIcon.h"

#include <QDir>
#include <QIconEngine>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace vvgron {
namespace {

// An icon of square PNGs at known sizes, each decoded on its first use: QIcon::addFile would
// decode every one of them as it is added.
class SizedFilesIconEngine final : public QIconEngine {
public:
    // `files` maps a side in pixels to its file.
    explicit SizedFilesIconEngine(std::shared_ptr<const std::map<int, QString>> files)
        : files_(std::move(files)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0 || files_->empty())
            return {};
        // The smallest file at least as large as asked for, else the largest one.
        auto file = files_->lower_bound(side);
        if (file == files_->end())
            file = std::prev(files_->end());
        QPixmap& decoded = decoded_[file->first];
        if (decoded.isNull())
            decoded = QPixmap(file->second);
        if (decoded.isNull() || decoded.width() == side)
            return decoded;
        return decoded.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPixmap drawn = pixmap(rect.size(), mode, state);
        if (!drawn.isNull())
            painter->drawPixmap(rect, drawn);
    }

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        QList<QSize> sizes;
        for (const auto& [side, file] : *files_) sizes.append(QSize(side, side));
        return sizes;
    }

    QString key() const override { return QStringLiteral("vvgron-sized-files"); }

    QIconEngine* clone() const override { return new SizedFilesIconEngine(files_); }

private:
    std::shared_ptr<const std::map<int, QString>> files_;
    std::map<int, QPixmap> decoded_;
};

}  // namespace

QIcon ApplicationIcon() {
    // The build puts each size in its own folder, SIDExSIDE/apps/APP_ID.png.
    const QString root = QStringLiteral(":/vvgron/icons");
    auto files = std::make_shared<std::map<int, QString>>();
    for (const QString& folder : QDir(root).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const int side = folder.section(QLatin1Char('x'), 0, 0).toInt(&isNumber);
        if (isNumber && side > 0)
            (*files)[side] = QStringLiteral("%1/%2/apps/%3.png")
                                 .arg(root, folder, QStringLiteral(VVGRON_APP_ID));
    }
    return QIcon(new SizedFilesIconEngine(std::move(files)));
}

}  // namespace vvgron
