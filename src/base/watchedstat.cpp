#include "base/watchedstat.h"

#include <fcntl.h>
#include <linux/io_uring.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The changes of a file's own answer.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
// The changes of a folder's entries (each names the entry).
constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// A folder's move or deletion and the changes of its entries' names. The
// changes of its entries' files are left out (they change no name), and so
// are its own attributes unless the folder is asked for itself: a watch for
// them marks every entry of the folder known to the kernel, which costs
// milliseconds for a folder of many (/tmp).
constexpr uint32_t kFolderEvents = IN_MOVE_SELF | IN_DELETE_SELF | kEntryEvents;
// The changes after which a watched name no longer leads to what it led to.
constexpr uint32_t kGoneEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;
// The longest event read: its header and the longest name with its end.
constexpr size_t kLongestEvent = sizeof(inotify_event) + NAME_MAX + 1;

// A path followed: a folder on the way to a kept file, or the file. Every
// folder above a bound node is bound; a node refused (a link, a file system
// whose changes are not reported, a watch the kernel refused) and all below
// it are looked at with plain stat until the folder above tells of a change
// of its name.
struct watched_node {
	std::string path;
	watched_node* parent = nullptr;
	std::vector<watched_node*> children;
	int wd = -1;
	bool bound = false;
	bool refused = false;
	// st is the path's answer now.
	bool answered = false;
	bool folder = false;
	// The changes of its own attributes are reported (a file's always, a
	// folder's once it is asked for itself).
	bool ownChanges = false;
	struct stat st {};
};

// A hash of a path read eight bytes at a time (asked for at every look).
struct path_hash {
	size_t operator()(const std::string& path) const noexcept
	{
		constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;
		const char* p = path.data();
		const size_t n = path.size();
		uint64_t h = n * kMul;
		size_t at = 0;
		for (; at + 8 <= n; at += 8) {
			uint64_t w;
			std::memcpy(&w, p + at, 8);
			h = (h ^ w) * kMul;
			h ^= h >> 29;
		}
		uint64_t w = 0;
		std::memcpy(&w, p + at, n - at);
		h = (h ^ w) * kMul;
		return static_cast<size_t>(h ^ (h >> 32));
	}
};

// The last part of a node's path.
std::string_view name_of(const watched_node& n)
{
	const std::string_view p(n.path);
	return p.substr(p.rfind('/') + 1);
}

// The calling thread's id, asked of the kernel once a thread.
pid_t own_tid()
{
	thread_local const pid_t tid = ::gettid();
	return tid;
}

// Whether the watches may have news, answered from memory the kernel shares
// with the process: two poll requests of io_uring, one on the inotify
// descriptor and one on the mount table, whose completions the kernel posts
// as soon as either has news. It posts them in the context of the thread
// that armed them (the main thread), at the latest on that thread's next
// return from the kernel: after a change made by the main thread itself, or
// by anyone before something the main thread waited for in the kernel (a
// child, a lock it slept on, a message from a peer), the completion is there
// when the main thread runs on. So a look on the main thread that finds no
// completion, and no news told by watched_stat_take_news, needs no system
// call. Every other thread, and a process whose kernel gives no ring, polls
// at every look.
class news_ring {
public:
	~news_ring() { close(); }
	// Arms both polls for the calling thread; false (and every answer
	// "maybe") when the kernel gives no ring.
	bool open(int notifyFd, int mountsFd);
	// No news for sure: the ring is open, the caller is its thread, and the
	// kernel posted nothing.
	bool quiet() const
	{
		return fRing >= 0 && own_tid() == fOwner && __atomic_load_n(fCqTail, __ATOMIC_ACQUIRE) == *fCqHead;
	}
	// On the ring's thread: takes the completions posted; mounts tells
	// whether the mount table changed (its poll takes that news: the
	// caller's own poll no longer sees it).
	void take(bool& mounts);
	// On the ring's thread, after the caller took the news: arms again the
	// polls that completed. News since then completes them at once.
	void rearm();
	void close();

private:
	enum { kNotify = 0, kMounts = 1, kRequests = 2 };
	bool submit();

	int fRing = -1;
	int fFd[kRequests] = {-1, -1};
	bool fArmed[kRequests] = {false, false};
	pid_t fOwner = 0;
	void* fSqMap = MAP_FAILED;
	size_t fSqSize = 0;
	void* fCqMap = MAP_FAILED;
	size_t fCqSize = 0;
	io_uring_sqe* fSqes = static_cast<io_uring_sqe*>(MAP_FAILED);
	size_t fSqesSize = 0;
	unsigned* fSqTail = nullptr;
	unsigned* fSqMask = nullptr;
	unsigned* fSqArray = nullptr;
	unsigned* fCqHead = nullptr;
	unsigned* fCqTail = nullptr;
	unsigned* fCqMask = nullptr;
	io_uring_cqe* fCqes = nullptr;
};

bool news_ring::open(int notifyFd, int mountsFd)
{
	io_uring_params params{};
	fRing = static_cast<int>(::syscall(__NR_io_uring_setup, kRequests, &params));
	if (fRing < 0)
		return false;
	fSqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
	fCqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
	const bool single = params.features & IORING_FEAT_SINGLE_MMAP;
	if (single)
		fSqSize = fCqSize = std::max(fSqSize, fCqSize);
	constexpr int kShared = MAP_SHARED | MAP_POPULATE;
	fSqMap = ::mmap(nullptr, fSqSize, PROT_READ | PROT_WRITE, kShared, fRing, IORING_OFF_SQ_RING);
	if (fSqMap != MAP_FAILED && !single)
		fCqMap = ::mmap(nullptr, fCqSize, PROT_READ | PROT_WRITE, kShared, fRing, IORING_OFF_CQ_RING);
	fSqesSize = params.sq_entries * sizeof(io_uring_sqe);
	if (fSqMap != MAP_FAILED)
		fSqes = static_cast<io_uring_sqe*>(
			::mmap(nullptr, fSqesSize, PROT_READ | PROT_WRITE, kShared, fRing, IORING_OFF_SQES));
	char* const sq = static_cast<char*>(fSqMap);
	char* const cq = static_cast<char*>(single ? fSqMap : fCqMap);
	if (fSqMap == MAP_FAILED || cq == MAP_FAILED || fSqes == MAP_FAILED) {
		close();
		return false;
	}
	fSqTail = reinterpret_cast<unsigned*>(sq + params.sq_off.tail);
	fSqMask = reinterpret_cast<unsigned*>(sq + params.sq_off.ring_mask);
	fSqArray = reinterpret_cast<unsigned*>(sq + params.sq_off.array);
	fCqHead = reinterpret_cast<unsigned*>(cq + params.cq_off.head);
	fCqTail = reinterpret_cast<unsigned*>(cq + params.cq_off.tail);
	fCqMask = reinterpret_cast<unsigned*>(cq + params.cq_off.ring_mask);
	fCqes = reinterpret_cast<io_uring_cqe*>(cq + params.cq_off.cqes);
	fFd[kNotify] = notifyFd;
	fFd[kMounts] = mountsFd;
	fOwner = own_tid();
	if (!submit()) {
		close();
		return false;
	}
	return true;
}

bool news_ring::submit()
{
	unsigned tail = *fSqTail;
	unsigned count = 0;
	for (int r = 0; r < kRequests; ++r) {
		if (fArmed[r])
			continue;
		const unsigned index = tail & *fSqMask;
		io_uring_sqe& sqe = fSqes[index];
		std::memset(&sqe, 0, sizeof sqe);
		sqe.opcode = IORING_OP_POLL_ADD;
		sqe.fd = fFd[r];
		sqe.poll32_events = r == kNotify ? POLLIN : POLLPRI | POLLERR;
		sqe.user_data = static_cast<__u64>(r);
		fSqArray[index] = index;
		++tail;
		++count;
	}
	if (count == 0)
		return true;
	__atomic_store_n(fSqTail, tail, __ATOMIC_RELEASE);
	long done = 0;
	do
		done = ::syscall(__NR_io_uring_enter, fRing, count, 0, 0, nullptr, 0);
	while (done < 0 && errno == EINTR);
	if (done != static_cast<long>(count))
		return false;
	for (bool& armed : fArmed)
		armed = true;
	return true;
}

void news_ring::take(bool& mounts)
{
	if (fRing < 0 || own_tid() != fOwner)
		return;
	unsigned head = *fCqHead;
	const unsigned tail = __atomic_load_n(fCqTail, __ATOMIC_ACQUIRE);
	bool failed = false;
	for (; head != tail; ++head) {
		const io_uring_cqe& cqe = fCqes[head & *fCqMask];
		const auto r = static_cast<size_t>(cqe.user_data);
		if (r >= kRequests || cqe.res < 0) {
			failed = true;
			continue;
		}
		fArmed[r] = false;
		if (r == kMounts)
			mounts = true;
	}
	__atomic_store_n(fCqHead, tail, __ATOMIC_RELEASE);
	// A poll the kernel refused: the looks ask at every look.
	if (failed)
		close();
}

void news_ring::rearm()
{
	if (fRing >= 0 && own_tid() == fOwner && !submit())
		close();
}

void news_ring::close()
{
	for (bool& armed : fArmed)
		armed = false;
	if (fSqes != MAP_FAILED)
		::munmap(fSqes, fSqesSize);
	if (fCqMap != MAP_FAILED)
		::munmap(fCqMap, fCqSize);
	if (fSqMap != MAP_FAILED)
		::munmap(fSqMap, fSqSize);
	fSqes = static_cast<io_uring_sqe*>(MAP_FAILED);
	fCqMap = fSqMap = MAP_FAILED;
	// Closing the ring ends its requests.
	if (fRing >= 0)
		::close(fRing);
	fRing = -1;
}

// News told by watched_stat_take_news: the next look polls.
std::atomic<bool> stNewsTold{false};

}  // namespace

// The entry a watched_entry holds, for the looks below.
class watched_entry_access {
public:
	static void*& node(watched_entry& e) { return e.fNode; }
	static std::uint64_t& round(watched_entry& e) { return e.fRound; }
};

namespace {

class watched_paths {
public:
	int look(const std::string& path, struct stat& st, watched_entry* entry);
	bool kept(const std::string& path);
	static void forked() { stForked.store(true, std::memory_order_relaxed); }
	static bool in_child() { return stForked.load(std::memory_order_relaxed); }

private:
	bool ready();
	void take_events();
	void take_ready(const epoll_event* ready, int count);
	void take(const inotify_event& e);
	void reset();
	void give_up();
	watched_node* node_for(const std::string& path, watched_node* parent);
	watched_node* known(const std::string& path, watched_entry* entry);
	watched_node* follow(const std::string& path, bool folder);
	bool bind(watched_node& n, bool folder, bool asked);
	bool follow_own_changes(watched_node& n);
	void release(watched_node& n);
	void unbind(watched_node& n);

	static std::atomic<bool> stForked;
	std::mutex fLock;
	bool fTried = false;
	bool fBroken = false;
	int fNotify = -1;
	int fPoll = -1;
	int fMounts = -1;
	news_ring fNews;
	bool fNewsTried = false;
	std::unordered_map<std::string, std::unique_ptr<watched_node>, path_hash> fNodes;
	std::unordered_map<int, std::vector<watched_node*>> fByWatch;
	// Grows whenever the nodes are dropped: an entry held from an earlier
	// round no longer points at a node.
	std::uint64_t fRound = 1;
};

std::atomic<bool> watched_paths::stForked{false};

watched_paths& paths()
{
	// Never destroyed: a look made while the program ends still finds it.
	static watched_paths* const p = new watched_paths;
	return *p;
}

bool watched_paths::ready()
{
	if (fTried)
		return !fBroken;
	fTried = true;
	fNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	fPoll = ::epoll_create1(EPOLL_CLOEXEC);
	fMounts = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
	epoll_event notify{};
	notify.events = EPOLLIN;
	notify.data.fd = fNotify;
	epoll_event mounts{};
	mounts.events = EPOLLPRI | EPOLLERR;
	mounts.data.fd = fMounts;
	if (fNotify < 0 || fPoll < 0 || fMounts < 0 || ::epoll_ctl(fPoll, EPOLL_CTL_ADD, fNotify, &notify) != 0 ||
		::epoll_ctl(fPoll, EPOLL_CTL_ADD, fMounts, &mounts) != 0 ||
		::pthread_atfork(nullptr, nullptr, &watched_paths::forked) != 0) {
		for (int* fd : {&fNotify, &fPoll, &fMounts}) {
			if (*fd >= 0)
				::close(*fd);
			*fd = -1;
		}
		fBroken = true;
		return false;
	}
	return true;
}

void watched_paths::reset()
{
	++fRound;
	fNodes.clear();
	fByWatch.clear();
	// The ring polls the old instance: a new ring for the new one.
	fNews.close();
	fNewsTried = false;
	// A new instance: the watches of the old one end with it.
	::epoll_ctl(fPoll, EPOLL_CTL_DEL, fNotify, nullptr);
	::close(fNotify);
	fNotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
	epoll_event notify{};
	notify.events = EPOLLIN;
	notify.data.fd = fNotify;
	if (fNotify < 0 || ::epoll_ctl(fPoll, EPOLL_CTL_ADD, fNotify, &notify) != 0)
		fBroken = true;
}

void watched_paths::give_up()
{
	// The descriptors no longer answer (closed by someone else?): they are
	// left alone, and every look from now on is a plain stat.
	++fRound;
	fNodes.clear();
	fByWatch.clear();
	fNews.close();
	fBroken = true;
}

void watched_paths::take_events()
{
	if (fNews.quiet() &&
		!(stNewsTold.load(std::memory_order_relaxed) && stNewsTold.exchange(false, std::memory_order_acquire)))
		return;
	bool mounts = false;
	fNews.take(mounts);
	// Otherwise at every look: made directly (a few instructions, and no
	// cancellation point while the lock is held).
	epoll_event ready[2];
	long count = 0;
	do
		count = ::syscall(SYS_epoll_pwait, fPoll, ready, 2, 0, nullptr, 0);  // no signal mask
	while (count < 0 && errno == EINTR);
	if (count != 0)
		take_ready(ready, static_cast<int>(count));
	if (mounts && !fBroken)
		reset();
	if (fBroken)
		return;
	if (!fNewsTried && own_tid() == ::getpid()) {
		fNewsTried = true;
		fNews.open(fNotify, fMounts);
	} else {
		fNews.rearm();
	}
}

// Apart from take_events: its buffer is made only when there is news.
[[gnu::noinline]] void watched_paths::take_ready(const epoll_event* ready, int count)
{
	if (count < 0) {
		give_up();
		return;
	}
	for (int i = 0; i < count; ++i) {
		if (ready[i].data.fd == fMounts) {
			reset();
			return;
		}
	}
	alignas(inotify_event) char buf[16 * kLongestEvent];
	for (;;) {
		const ssize_t got = ::read(fNotify, buf, sizeof buf);
		if (got < 0 && errno == EINTR)
			continue;
		if (got < 0 && errno == EAGAIN)
			return;
		if (got <= 0) {
			give_up();
			return;
		}
		for (size_t at = 0; at < static_cast<size_t>(got);) {
			const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
			if (e->mask & IN_Q_OVERFLOW) {
				reset();
				return;
			}
			take(*e);
			at += sizeof(inotify_event) + e->len;
		}
		// Room left for the longest event: the queue was empty.
		if (sizeof buf - static_cast<size_t>(got) >= kLongestEvent)
			return;
	}
}

void watched_paths::take(const inotify_event& e)
{
	const auto it = fByWatch.find(e.wd);
	if (it == fByWatch.end())
		return;
	// Copied: unbinding changes the lists.
	const std::vector<watched_node*> nodes = it->second;
	const std::string_view name = e.len > 0 ? std::string_view(e.name) : std::string_view();
	if (name.empty()) {
		// The watched file or folder itself: moved or gone, or changed.
		for (watched_node* n : nodes) {
			if (e.mask & kGoneEvents)
				unbind(*n);
			else
				n->answered = false;
		}
		return;
	}
	// An entry's own change is told by its own watch.
	if (!(e.mask & kEntryEvents))
		return;
	for (watched_node* n : nodes) {
		n->answered = false;
		for (watched_node* c : n->children)
			if (name_of(*c) == name && (c->bound || c->refused))
				unbind(*c);
	}
}

void watched_paths::release(watched_node& n)
{
	if (n.wd < 0)
		return;
	const auto it = fByWatch.find(n.wd);
	if (it != fByWatch.end()) {
		auto& list = it->second;
		list.erase(std::remove(list.begin(), list.end(), &n), list.end());
		if (list.empty()) {
			::inotify_rm_watch(fNotify, n.wd);
			fByWatch.erase(it);
		}
	}
	n.wd = -1;
}

bool watched_paths::follow_own_changes(watched_node& n)
{
	// The same folder gets the same watch: another one means that the name
	// has changed since, which is still on its way.
	const int wd = ::inotify_add_watch(
		fNotify, n.path.c_str(), kFolderEvents | IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW | IN_MASK_ADD);
	if (wd != n.wd) {
		if (wd >= 0 && fByWatch.find(wd) == fByWatch.end())
			::inotify_rm_watch(fNotify, wd);
		return false;
	}
	n.ownChanges = true;
	// Looked at again: a change before the watch was not reported.
	n.answered = false;
	return true;
}

void watched_paths::unbind(watched_node& n)
{
	n.answered = false;
	n.ownChanges = false;
	n.refused = false;
	n.bound = false;
	release(n);
	for (watched_node* c : n.children)
		if (c->bound || c->refused)
			unbind(*c);
}

watched_node* watched_paths::node_for(const std::string& path, watched_node* parent)
{
	const auto it = fNodes.find(path);
	if (it != fNodes.end())
		return it->second.get();
	if (fNodes.size() >= watched_stat_rules::kMaxWatchedPaths) {
		// Full: the paths followed start afresh (the folders on the way with
		// them), so that paths no longer asked for do not stay forever.
		reset();
		return nullptr;
	}
	auto made = std::make_unique<watched_node>();
	watched_node* n = made.get();
	n->path = path;
	n->parent = parent;
	if (parent)
		parent->children.push_back(n);
	fNodes.emplace(path, std::move(made));
	return n;
}

bool watched_paths::bind(watched_node& n, bool folder, bool asked)
{
	// The watch first, then the look: a change after the look is reported.
	// The name is watched as it stands (a link itself, never its target).
	const uint32_t mask = (folder ? kFolderEvents | (asked ? IN_ATTRIB : 0u) | IN_ONLYDIR : kFileEvents) |
		IN_DONT_FOLLOW | IN_MASK_ADD;
	const int wd = ::inotify_add_watch(fNotify, n.path.c_str(), mask);
	if (wd < 0)
		return false;
	n.wd = wd;
	fByWatch[wd].push_back(&n);
	struct stat st {};
	struct statfs fs {};
	if (::lstat(n.path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) != folder ||
		!(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) || ::statfs(n.path.c_str(), &fs) != 0 ||
		!watched_stat_rules::reported_kind(static_cast<long>(fs.f_type))) {
		release(n);
		return false;
	}
	n.bound = true;
	n.folder = folder;
	n.ownChanges = !folder || asked;
	n.st = st;
	n.answered = true;
	return true;
}

watched_node* watched_paths::follow(const std::string& path, bool folder)
{
	// "/", then each folder on the way, then the path itself.
	watched_node* parent = nullptr;
	bool refused = false;
	for (size_t end = 1;; end = path.find('/', end + 1)) {
		const bool last = end == std::string::npos || path.size() == 1;
		watched_node* n = node_for(last ? path : path.substr(0, end), parent);
		if (!n)
			return nullptr;
		// Below a refused part every part is refused with it.
		if (refused || n->refused)
			n->refused = refused = true;
		else if (!n->bound && !bind(*n, last ? folder : true, last))
			n->refused = refused = true;
		if (last)
			return refused ? nullptr : n;
		parent = n;
	}
}

watched_node* watched_paths::known(const std::string& path, watched_entry* entry)
{
	if (entry && watched_entry_access::round(*entry) == fRound) {
		auto* held = static_cast<watched_node*>(watched_entry_access::node(*entry));
		if (held->path == path)
			return held;
	}
	const auto it = fNodes.find(path);
	watched_node* n = it == fNodes.end() ? nullptr : it->second.get();
	if (entry && n) {
		watched_entry_access::node(*entry) = n;
		watched_entry_access::round(*entry) = fRound;
	}
	return n;
}

int watched_paths::look(const std::string& path, struct stat& st, watched_entry* entry)
{
	const int saved = errno;
	// The caller's errno stays as it was unless the look fails.
	const auto plain = [&] {
		errno = saved;
		return ::stat(path.c_str(), &st);
	};
	const std::lock_guard<std::mutex> lock(fLock);
	if (!ready())
		return plain();
	take_events();
	if (fBroken)
		return plain();
	watched_node* n = known(path, entry);
	// Only a normal path has a node.
	if ((n && n->refused) || (!n && !watched_stat_rules::normal_path(path)))
		return plain();
	if (n && n->bound && !n->ownChanges && !follow_own_changes(*n)) {
		unbind(*n);
		return plain();
	}
	if (n && n->bound) {
		if (!n->answered) {
			// The name stands; the file or folder changed: look again.
			struct stat now {};
			if (::lstat(path.c_str(), &now) != 0 || S_ISDIR(now.st_mode) != n->folder ||
				!(S_ISREG(now.st_mode) || S_ISDIR(now.st_mode))) {
				// Its change of name is still on its way.
				unbind(*n);
				return plain();
			}
			n->st = now;
			n->answered = true;
		}
		st = n->st;
		errno = saved;
		return 0;
	}
	if (plain() != 0)
		return -1;
	if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
		// The look made after the watch is the one kept.
		if (const watched_node* made = follow(path, S_ISDIR(st.st_mode)))
			st = made->st;
	}
	errno = saved;
	return 0;
}

bool watched_paths::kept(const std::string& path)
{
	const std::lock_guard<std::mutex> lock(fLock);
	if (!ready())
		return false;
	take_events();
	const auto it = fNodes.find(path);
	return !fBroken && it != fNodes.end() && it->second->bound && it->second->ownChanges && it->second->answered;
}

}  // namespace

namespace {

int look_at(const std::string& fullpath, struct stat& st, watched_entry* entry)
{
	if (watched_paths::in_child() || fullpath.empty() || fullpath[0] != '/')
		return ::stat(fullpath.c_str(), &st);
	return paths().look(fullpath, st, entry);
}

}  // namespace

void watched_stat_take_news()
{
	stNewsTold.store(true, std::memory_order_release);
}

int watched_stat(const std::string& fullpath, struct stat& st)
{
	return look_at(fullpath, st, nullptr);
}

int watched_stat(const std::string& fullpath, struct stat& st, watched_entry& entry)
{
	return look_at(fullpath, st, &entry);
}

bool watched_is_folder(const std::string& fullpath)
{
	struct stat st;
	return !fullpath.empty() && look_at(fullpath, st, nullptr) == 0 && S_ISDIR(st.st_mode);
}

bool watched_is_folder(const std::string& fullpath, watched_entry& entry)
{
	struct stat st;
	return !fullpath.empty() && look_at(fullpath, st, &entry) == 0 && S_ISDIR(st.st_mode);
}

namespace watched_stat_rules {

bool normal_path(std::string_view path)
{
	if (path.empty() || path[0] != '/')
		return false;
	if (path.size() == 1)
		return true;
	// Each part ends at a "/" or at the end: none is empty, "." or "..".
	size_t start = 1;
	for (size_t i = 1; i <= path.size(); ++i) {
		const char c = i < path.size() ? path[i] : '/';
		if (c == '\0')
			return false;
		if (c != '/')
			continue;
		const size_t len = i - start;
		if (len == 0 || (path[start] == '.' && (len == 1 || (len == 2 && path[start + 1] == '.'))))
			return false;
		start = i + 1;
	}
	return true;
}

bool reported_kind(long fsKind)
{
	switch (static_cast<unsigned long>(fsKind) & 0xFFFFFFFFul) {
	case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
	case XFS_SUPER_MAGIC:
	case BTRFS_SUPER_MAGIC:
	case TMPFS_MAGIC:
	case F2FS_SUPER_MAGIC:
		return true;
	default:
		return false;
	}
}

bool kept(const std::string& fullpath)
{
	return !watched_paths::in_child() && normal_path(fullpath) && paths().kept(fullpath);
}

}  // namespace watched_stat_rules
