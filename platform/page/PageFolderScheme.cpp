#include "PageFolderScheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

class PagesOnly : public QWebEngineUrlRequestInterceptor {
public:
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        // Pictures written into a page come from the page itself; every other address is refused.
        const QString scheme = info.requestUrl().scheme();
        info.block(scheme != QLatin1String(PageFolderScheme::kScheme) && scheme != QLatin1String("data") &&
                   scheme != QLatin1String("blob"));
    }
};

} // namespace

void PageFolderScheme::registerScheme() {
    // Neither local nor allowed local access: the engine keeps the scheme's pages from every file.
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

PageFolderScheme::PageFolderScheme(QWebEngineProfile* profile) : m_pagesOnly(std::make_unique<PagesOnly>()) {
    profile->installUrlSchemeHandler(kScheme, this);
    profile->setUrlRequestInterceptor(m_pagesOnly.get());
}

PageFolderScheme::~PageFolderScheme() = default;

QUrl PageFolderScheme::addressOf(const QUrl& file) {
    if (!file.isLocalFile()) {
        return file;
    }
    const QFileInfo page(file.toLocalFile());
    m_folder = page.absolutePath();
    QUrl address = file;
    address.setScheme(QLatin1String(kScheme));
    address.setHost(QString());
    address.setPath(QLatin1Char('/') + page.fileName());
    return address;
}

void PageFolderScheme::requestStarted(QWebEngineUrlRequestJob* job) {
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // A name that reaches out of the folder, by ".." or a link, is refused as any address outside it is.
    const QString folder = QFileInfo(m_folder).canonicalFilePath();
    const QString path =
        QFileInfo(QDir::cleanPath(m_folder + job->requestUrl().path(QUrl::FullyDecoded))).canonicalFilePath();
    if (folder.isEmpty() || path.isEmpty() || !QFileInfo(path).isFile()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (!path.startsWith(folder + QLatin1Char('/'))) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    auto* content = new QFile(path);
    if (!content->open(QIODevice::ReadOnly)) {
        delete content;
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    // The engine reads the file until the request is done, which the job's end marks.
    QObject::connect(job, &QObject::destroyed, content, &QObject::deleteLater);
    job->reply(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toUtf8(), content);
}
