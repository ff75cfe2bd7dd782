#pragma once
#include <QByteArray>
#include <QString>

#include <cstdio>

// The progress receiver of a Curl object; Curl only calls it.
class CurlCallback {
public:
    virtual ~CurlCallback() = default;
    virtual int OnProgress(void* data, double dlTotal, double dlNow, double ulTotal, double ulNow) = 0;
};

// One libcurl easy handle: GET, two POST forms, download to a file, headers,
// cookies, timeouts and a progress receiver. One object serves one thread at a
// time. Peers and host names are always verified (TransferSecurity).
class Curl {
public:
    Curl();
    ~Curl();
    Curl(const Curl&) = delete;
    Curl& operator=(const Curl&) = delete;

    void ClearHeaderList();
    bool SetPort(qint64 port);
    bool SetTimeout(qint32 seconds);
    bool SetConnectTimeout(qint32 seconds);
    bool SetUserAgent(const QString& agent);
    bool SetResumeFrom(qint64 offset);
    bool SetResumeFromLarge(qint64 offset);
    bool AddHeader(const QString& name, const QString& value);
    bool SetCookie(const QString& cookie);
    bool SetCookieFile(const QString& path);
    QString GetError() const;
    void SetCallback(CurlCallback* callback, void* data);

    bool DownloadToFile(const QString& url, const QString& path);
    bool Post(const QString& url, const QString& fields);
    bool Post(const QString& url, const char* data, quint32 length);
    bool Get(const QString& url);
    const QByteArray& GetRespons() const { return m_response; }
    const char* GetResponsPtr() const { return m_response.constData(); }

    static size_t WriteCallback(char* data, size_t size, size_t count, void* object);
    static int ProgressCallback(void* object, double dlTotal, double dlNow, double ulTotal, double ulNow);
    static size_t HeaderCallback(char*, size_t, size_t, void*) { return 0; }

    qint32 result() const { return m_result; }
    qint64 port() const { return m_port; }

private:
    bool perform(const QString& url);

    void* m_handle = nullptr;
    qint64 m_port = 80;
    FILE* m_file = nullptr;
    qint32 m_result = 0;
    QByteArray m_response;
    qint32 m_mode = 0; // 1 file, 2 POST, 3 GET
    void* m_headers = nullptr;
    void* m_callbackData = nullptr;
    CurlCallback* m_callback = nullptr;
    QByteArray m_postData; // libcurl reads POST fields from here during the transfer
    QByteArray m_keep[3]; // texts libcurl may read later: agent, cookie, cookie file
};
