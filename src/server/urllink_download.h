#pragma once
// The download pool of URL-linked images: header jobs (the response head of a
// URL) and download jobs (a URL into a local file, with an ETag side file
// holding the head of what was fetched, so an unchanged resource is not
// fetched again), run by a pool of worker threads over libcurl. A batch (one
// class per kind of job) collects jobs, runs them and hands back one result
// record per URL.
//
// URLs come in their stored form (password scrambled, base/urlcredentials.h);
// a job unscrambles the password only for the request it sends, where it goes
// to libcurl as the transfer's credentials, never into a log. The
// publishing server's session goes as a cookie with the server's download
// URLs ("?downloadUrl=http").
//
// Side file of a destination F/N.ext: F/etags/N.txt, the string form of the
// URL head tag (items/urllink_tags.h) of the response head fetched right
// after the download, without line end.
//
// Only http and https URLs are fetched (the scheme is checked before libcurl
// gets the URL, and libcurl is held to both protocols for requests and
// redirects): any other URL fails its job at once with a message naming it,
// and nothing is sent.
//
// Console: a download prints "Downloading '<url>'" and " DONE" (or " DONE
// WITH CURL ERROR <n>"), in colour unless no_bash_colors is set, and a failed
// one a line "Download of '<url>' failed: <reason>" (the limit's setting
// when a limit ended it); the per-chunk "writeCallback" lines go to the log
// only.
//
// Downloads: redirects are not followed, and only an answer 200 counts; the
// body goes into a temporary file beside the destination, which replaces the
// destination only after a complete transfer (base/safewrite.h). A failed
// download leaves the old file and side file as they were. Within one batch,
// jobs are keyed by destination: a second push to the same destination (a
// URL with credentials scrambled twice) shares the first one's download, and
// its URL gets that download's result.
//
// A transfer that moves less than one byte per second for the stall time
// (60 s; Download::setStallSeconds), cannot connect within connect_seconds,
// takes longer than transfer_seconds or than what is left of the document's
// time (Download::setDeadline), or brings more than download_bytes fails;
// what it brought is discarded whole (base/runlimits.h).
//
// Threads: a batch is built, pushed, run, polled and destroyed on the main
// thread. The workers take and return jobs under the pool's one mutex; a
// job's work touches only its own members and files, standard output, the
// log writer (own lock) and the log hook. State, progress and cancel flags
// are atomic. Results are read after the state is kFinished.

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "base/basetypes.h"
#include "base/cstring.h"
#include "sdk/sdktypes.h"

typedef void CURL;

class Download {
public:
	typedef void (*LogFunction)(const cstring& message);
	// The hook of the pool's messages; unset, the messages are dropped.
	static void setLogFunction(LogFunction f);
	static void log(const cstring& message);

	static cstring cryptURLCredentials(const cstring& url);
	static cstring decryptURLCredentials(const cstring& url);

	// The publishing server's session, set before a batch runs.
	static void setSessionID(const cstring& session);
	static cstring sessionID();

	// The end of the time of the current document's URL transfers: a job
	// that starts later fails at once, a running one ends by then.
	static void setDeadline(std::chrono::steady_clock::time_point end);

	// Seconds below one byte per second after which a transfer fails.
	static void setStallSeconds(long seconds);
	static long stallSeconds();

	// F/etags/N.txt for the destination F/N.ext.
	static cstring etagPath(const cstring& destination);
};

class CCURLJob {
public:
	CCURLJob() = default;
	virtual ~CCURLJob();
	CCURLJob(const CCURLJob&) = delete;
	CCURLJob& operator=(const CCURLJob&) = delete;

	virtual void work() = 0;

	void cancel() { fCancelled = true; }
	bool wasCancelled() const { return fCancelled; }
	void setProgress(double value) { fProgress = value; }
	double getProgress() const { return fProgress; }
	cstring getError() const { return cstring(fErrorBuffer); }
	int32 getHTMLCode() const { return fHTMLCode; }

	// libcurl's transfer-information callback: 1 aborts (cancelled), else 0.
	static int progressCallback(void* job, long long dltotal, long long dlnow, long long ultotal, long long ulnow);

protected:
	// Creates fCURL and sets the options both kinds share (URL, credentials,
	// cookie, progress, errors, time limits). False when no handle can be had.
	bool begin(const cstring& storedURL);
	// Reads the response code and frees the handle.
	void end();

	std::atomic<double> fProgress{0.0};
	std::atomic<bool> fCancelled{false};
	CURL* fCURL = nullptr;
	char fErrorBuffer[256] = {};
	int32 fHTMLCode = -1;
};

class GetURLHeaderJob : public CCURLJob {
public:
	explicit GetURLHeaderJob(const cstring& url) : fURL(url) {}
	void work() override;
	static size_t writeCallback(char* data, size_t size, size_t nmemb, void* job);

	cstring fURL;
	std::string fBuffer;
};

class DownloadJob : public CCURLJob {
public:
	DownloadJob(const cstring& url, const cstring& destination);
	~DownloadJob() override;
	void work() override;
	static size_t writeCallback(char* data, size_t size, size_t nmemb, void* job);

	cstring fURL;
	cstring fDestination;

private:
	bool unchanged(const cstring& sidePath);
	void fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
	struct Body;
	std::unique_ptr<Body> fBody;
};

class ICURLBatchJob {
public:
	enum RunningState { kNotRunning = 0, kRunning = 1, kFinished = 2 };
	virtual ~ICURLBatchJob() = default;
	virtual void run() = 0;
	virtual RunningState getState() const = 0;
	virtual double getProgress() const = 0;
	virtual int32 jobCount() const = 0;
	virtual void cancel() = 0;
};

class CURLJobManager {
public:
	explicit CURLJobManager(int32 maxConnections) : fMaxConnections(maxConnections) {}
	CURLJobManager(const std::vector<CCURLJob*>& jobs, int32 maxConnections);
	~CURLJobManager();
	CURLJobManager(const CURLJobManager&) = delete;
	CURLJobManager& operator=(const CURLJobManager&) = delete;

	void push(CCURLJob* job);
	void run();
	// Cancels every job and waits for the workers.
	void cancel();
	double getProgress() const;
	int32 jobCount() const { return static_cast<int32>(fJobs.size()); }
	ICURLBatchJob::RunningState getState() const { return fState; }

	static void work(CURLJobManager* manager);

private:
	void join();

	std::vector<CCURLJob*> fJobs;
	std::deque<CCURLJob*> fQueue;
	std::vector<CCURLJob*> fActiveJobs;
	int32 fMaxConnections;
	std::vector<std::thread> fWorkers;
	std::mutex fGenericMutex;
	std::atomic<ICURLBatchJob::RunningState> fState{ICURLBatchJob::kNotRunning};
};

// A batch whose transfers one job manager runs: running, the state, the
// progress, the count of jobs and cancelling are the manager's.
class CURLManagedBatchJob : public ICURLBatchJob {
public:
	void run() override;
	RunningState getState() const override;
	double getProgress() const override;
	int32 jobCount() const override;
	void cancel() override;

protected:
	virtual CURLJobManager& manager() const = 0;
};

class DownloadBatchJob : public CURLManagedBatchJob {
public:
	struct DownloadResult {
		cstring fSourceURL;
		cstring fDestination;
		cstring fError;
		int32 fHTMLCode = -1;
	};
	explicit DownloadBatchJob(int32 maxConnections);
	DownloadBatchJob(const std::vector<std::pair<cstring, cstring>>& pairs, int32 maxConnections);
	~DownloadBatchJob() override;

	void push(const cstring& url, const cstring& destination);
	// URL text -> result, in push order (a later push of a URL replaces).
	std::map<cstring, DownloadResult> getResults() const;

private:
	struct Impl;
	std::unique_ptr<Impl> fImpl;

	CURLJobManager& manager() const override;
};

class GetURLHeaderBatchJob : public CURLManagedBatchJob {
public:
	struct HeaderResult {
		cstring fSourceURL;
		cstring fHeader;
		cstring fError;
		int32 fHTMLCode = -1;
	};
	explicit GetURLHeaderBatchJob(int32 maxConnections);
	GetURLHeaderBatchJob(const std::vector<cstring>& urls, int32 maxConnections);
	~GetURLHeaderBatchJob() override;

	void push(const cstring& url);
	std::map<cstring, HeaderResult> getResults() const;

private:
	struct Impl;
	std::unique_ptr<Impl> fImpl;

	CURLJobManager& manager() const override;
};
