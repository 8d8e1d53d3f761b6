#include "ui/imagechooser.h"

#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QShowEvent>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>

using namespace Qt::StringLiterals;

// One run of thumbnail work, shared by the worker threads. Workers take the next file
// until the list is done or the run is stopped; a stopped run is simply abandoned.
struct ThumbnailBatch {
    std::vector<int> rows;
    QStringList paths; // paths[i] belongs to rows[i]
    std::atomic<size_t> next{0};
    std::atomic<bool> stopped{false};
};

namespace {

// Decodes a picture straight to thumbnail size. Setting the scaled size before read()
// lets the JPEG decoder scale in the DCT, so a camera photo is never held at full size;
// other formats are scaled down right after decoding. A null image means "not a picture
// we can read".
QImage loadThumbnail(const QString& path, QSize bound) {
    QImageReader reader(path);
    reader.setAutoTransform(true); // the camera's EXIF orientation
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > bound.width() || full.height() > bound.height()))
        reader.setScaledSize(full.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > bound.width() || image.height() > bound.height()))
        image = image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

ImageChooser::ImageChooser(const QString& folder, QWidget* parent)
    : QDialog(parent)
    , m_folder(folder) {
    setObjectName(u"Form3"_s);
    // A tool window stays out of the task bar; it only offers a close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(u"画像を選択してください"_s);
    setFixedSize(420, 330);

    auto* label = new QLabel(u"リンクを張りたい画像を選択してください"_s, this);
    label->setObjectName(u"Label1"_s);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"ListView1"_s);
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(ThumbnailSize);
    m_list->setGridSize(QSize(96, 92));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideMiddle);
    // Every cell has the grid's size: layout of a few hundred files costs nothing.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);

    m_fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (int row = 0; row < names.size(); ++row) {
        auto* item = new QListWidgetItem(m_fileIcon, names[row], m_list);
        item->setData(ItemKeyRole, u"ListItem"_s + QString::number(row));
        item->setData(IconKeyRole, u"img"_s + QString::number(row));
    }
    m_tried.assign(names.size(), false);

    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_chosenFile = item->text();
        accept();
    });
    // Enter on the selected picture chooses it too, for a user at the keyboard.
    m_list->installEventFilter(this);

    m_pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    if (names.isEmpty())
        QMetaObject::invokeMethod(this, &ImageChooser::thumbnailsFinished, Qt::QueuedConnection);
    else
        startThumbnails();
}

bool ImageChooser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QListWidgetItem* item = m_list->currentItem();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item && item->isSelected()) {
            m_chosenFile = item->text();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

ImageChooser::~ImageChooser() {
    // Workers post to this object: none may be left running once it is gone. Results
    // already posted are discarded with the object's pending events.
    stopThumbnails();
    m_pool.waitForDone();
}

bool ImageChooser::thumbnailsPending() const {
    return m_triedCount < int(m_tried.size()) && m_activeWorkers > 0;
}

void ImageChooser::done(int result) {
    if (result != Accepted)
        m_chosenFile.clear();
    stopThumbnails();
    QDialog::done(result);
}

void ImageChooser::showEvent(QShowEvent* event) {
    // Open over the calling window's top-left corner, not centred on it.
    if (parentWidget() && !event->spontaneous())
        move(parentWidget()->window()->frameGeometry().topLeft());
    if (m_triedCount < int(m_tried.size()) && (!m_batch || m_batch->stopped))
        startThumbnails();
    QDialog::showEvent(event);
}

void ImageChooser::startThumbnails() {
    auto batch = std::make_shared<ThumbnailBatch>();
    const QDir dir(m_folder);
    for (int row = 0; row < int(m_tried.size()); ++row) {
        if (m_tried[row])
            continue;
        batch->rows.push_back(row);
        batch->paths.append(dir.filePath(m_list->item(row)->text()));
    }
    m_batch = batch;
    const int workers = qMin(m_pool.maxThreadCount(), int(batch->rows.size()));
    for (int i = 0; i < workers; ++i) {
        ++m_activeWorkers;
        // `this` outlives every worker: the destructor stops the run and waits.
        m_pool.start([this, batch] {
            while (!batch->stopped) {
                const size_t index = batch->next++;
                if (index >= batch->rows.size())
                    break;
                const int row = batch->rows[index];
                // Only the QImage crosses threads; pixmaps are made on the GUI thread.
                QImage image = loadThumbnail(batch->paths[qsizetype(index)], ThumbnailSize);
                QMetaObject::invokeMethod(
                    this, [this, row, image = std::move(image)] { thumbnailLoaded(row, image); },
                    Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(
                this, [this] { workerFinished(); }, Qt::QueuedConnection);
        });
    }
}

void ImageChooser::stopThumbnails() {
    // Workers still queued start, see the flag and leave at once, so each one's last
    // message still arrives and the count of active workers stays right.
    if (m_batch)
        m_batch->stopped = true;
}

void ImageChooser::thumbnailLoaded(int row, const QImage& image) {
    // A file can be tried twice when the window is reopened while an old decode runs.
    if (m_tried[row])
        return;
    m_tried[row] = true;
    ++m_triedCount;
    if (!image.isNull())
        m_list->item(row)->setIcon(QIcon(QPixmap::fromImage(image)));
    if (m_triedCount == int(m_tried.size()))
        emit thumbnailsFinished();
}

void ImageChooser::workerFinished() {
    --m_activeWorkers;
}
