// The loader: file names and paths, reading files, the loads and checks of loader.h, and the
// session each of them runs (reading the files it names, keeping or removing what it built).
#include "platform/content/loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/content/session.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"

namespace tarmac {

// The size test comes first because a shorter s would make the subtraction wrap round and substr
// throw.
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// An empty root leaves rel relative to the working directory. An empty rel gives the root with its
// slash, "assets" becoming "assets/", which NameOfFile uses as a prefix.
std::string JoinPath(const std::string& root, std::string_view rel) {
  if (root.empty()) return std::string(rel);
  if (root.back() == '/') return root + std::string(rel);
  return root + "/" + std::string(rel);
}

// Judges the text of the name alone and does not look at the disk; links are dealt with in
// ReadDiskFile. "cars/red" passes, while "../red", "cars//red" and "cars/" are refused. `why` is
// written only on refusal.
bool IsSafeName(std::string_view name, std::string& why) {
  if (name.empty()) {
    why = "the name is empty";
    return false;
  }
  // A leading slash or a drive colon would make the path absolute, a backslash separates folders
  // on some platforms, and a zero byte would cut the path short once it is passed on as a C
  // string.
  if (name.front() == '/' || name.find('\\') != std::string_view::npos || name.find(':') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    why = Quote(std::string(name)) + " is not a relative path inside the assets folder";
    return false;
  }
  size_t start = 0;
  // The bound includes name.size() so that a trailing slash is caught: for "a/" the second round
  // starts at 2 and finds an empty part.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") {
      why = Quote(std::string(name)) + " is not a relative path inside the assets folder";
      return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string BaseName(std::string_view name) {
  size_t slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Runs the document the session was started for: parse, build, then set fields. Null means the
// text did not parse; other problems are collected in `problems` and the document is still
// returned, so a caller must look at both.
ContentDoc* ContentLoader::Session::Main(ContentKind kind, std::string file, std::string name, std::string_view text,
                                         Scene* scene) {
  ContentDoc& d = NewDoc(kind, std::move(file), std::move(name));
  // Registered before the fields are set, so content that names its own file gets this document
  // instead of a second reading. Scenes stay out, since Key would file them under "asset:" beside
  // a real asset of that name.
  if (kind != ContentKind::Scene) byKey_[Key(kind, d.name)] = &d;
  if (!Parse(d, text)) return nullptr;
  // Must be set before Build, because BuildObject chooses between scene and template objects by
  // it.
  d.scene = scene;
  Build(d);
  SetDocumentFields(d);
  return &d;
}

// Looks first among the assets already loaded, then among this session's documents, and reads a
// file last, so one name leads to one object. Whenever null is returned, `why` has been filled in.
Asset* ContentLoader::Session::Acquire(ContentKind kind, std::string_view name, std::string& why) {
  if (!IsSafeName(name, why)) return nullptr;
  if (kind == ContentKind::Template) {
    if (ObjectTemplate* t = loader_.assets_.FindTemplate(name)) return t;
  } else if (Asset* a = loader_.assets_.Find(name)) {
    return a;
  }
  std::string key = Key(kind, name);
  if (auto it = byKey_.find(key); it != byKey_.end()) {
    // A null entry is a file that could not be read, a null asset one that could not be parsed or
    // built. Either way the file is not read again and its problems are not reported twice.
    if (!it->second || !it->second->asset) {
      why = "it could not be loaded (see the problems of its file)";
      return nullptr;
    }
    return it->second->asset;
  }
  // Checked after both lookups, so a file already known can be named at whatever depth; the limit
  // stops long chains of new files from exhausting the stack.
  if (depth_ >= kMaxAcquireDepth) {
    why = "files name each other more than " + std::to_string(kMaxAcquireDepth) + " levels deep";
    return nullptr;
  }
  std::string path = loader_.PathOf(kind, name);
  FileText file = loader_.Read(path, /*named=*/true);
  if (!file.text) {
    // Remembers the failure, so later mentions of the same name end in the lookup above.
    byKey_[key] = nullptr;
    why = file.why;
    return nullptr;
  }
  std::optional<std::string>& text = file.text;
  ContentDoc& d = NewDoc(kind, path, std::string(name));
  // The entry stands before the fields are set, which is what ends a circle: if A names B and B
  // names A, the second request for A returns the asset Build has already made.
  byKey_[key] = &d;
  depth_++;
  if (Parse(d, *text)) {
    Build(d);
    SetDocumentFields(d);
  }
  depth_--;
  if (!d.asset) {
    why = "it could not be loaded (see the problems of its file)";
    return nullptr;
  }
  // Problems in the fields do not turn this into null; Conclude decides from the whole session's
  // problems whether the asset is kept.
  return d.asset;
}

// Ends the session by handing over or dropping what it built. Documents are gone afterwards, so
// callers copy their counts and names into the report first.
void ContentLoader::Session::Conclude() {
  // One decision for the whole session: a single problem in one file keeps the others out of the
  // asset store too, since they may point at each other.
  bool keep = keep_ && problems.empty();
  for (auto& d : docs) {
    if (d->kind == ContentKind::Scene) {
      // Last root first: each is then the last of the scene's roots, and taking it is quick.
      if (!keep)
        for (auto r = d->sceneRoots.rbegin(); r != d->sceneRoots.rend(); ++r)
          if (SceneObject* o = r->Get()) d->scene->engine().DestroyNow(*o);
    } else if (keep && d->owned) {
      // Ownership leaves the document here, so the clearing below no longer destroys this asset.
      loader_.assets_.Add(d->name, std::move(d->owned));
    }
  }
  // Anything not handed over goes with its document: scene objects before assets.
  for (auto& d : docs) d->sceneRoots.clear();
  docs.clear();
}

std::string ContentLoader::Session::Key(ContentKind kind, std::string_view name) {
  // A template and an asset may share a name, so "car" becomes "template:car" or "asset:car".
  return (kind == ContentKind::Template ? "template:" : "asset:") + std::string(name);
}

ContentDoc& ContentLoader::Session::NewDoc(ContentKind kind, std::string file, std::string name) {
  // Documents are held by pointer, so references to them, such as those in byKey_ and in Acquire's
  // callers, stay valid when nested loads make the vector grow.
  docs.push_back(std::make_unique<ContentDoc>());
  ContentDoc& d = *docs.back();
  d.kind = kind;
  d.file = std::move(file);
  d.name = std::move(name);
  return d;
}

void ContentLoader::Session::Report(const ContentDoc& d, std::string object, std::string field, std::string message) {
  ContentProblem p;
  p.file = d.file;
  p.object = std::move(object);
  p.field = std::move(field);
  p.message = std::move(message);
  problems.push_back(std::move(p));
}

bool ContentLoader::Session::Parse(ContentDoc& d, std::string_view text) {
  return ParseContent(text, d.file, d.data, problems);
}

// ---------------------------------------------------------------- the loader

namespace {

std::string TooLarge(const std::string& path, std::uint64_t bytes) {
  return path + " has " + std::to_string(bytes) + " bytes; a content file has at most " +
         std::to_string(ContentLoader::kMaxFileBytes) + " (16 MiB)";
}

// Either text is set, or why says what went wrong. An empty file is a success with an empty text,
// so test the optional and not its length.
struct DiskRead {
  std::optional<std::string> text;
  std::string why;
  bool missing = false;  // no such file
};

// Takes the error number as an argument because errno may change with the next call. ENOTDIR,
// where a part of the path is a plain file, counts as missing as well.
DiskRead Unreadable(const std::string& path, int err) {
  DiskRead r;
  r.missing = err == ENOENT || err == ENOTDIR;
  r.why = r.missing ? "there is no file " + path : "cannot read " + path + " (" + std::strerror(err) + ")";
  return r;
}

// The real path of `path` (links resolved), or empty when it has none.
std::string RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result itself, so it has to be released with free.
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out(real);
  std::free(real);
  return out;
}

// Reads a regular file of at most kMaxFileBytes; `root`, when given, is the folder the file
// must lie in once links are resolved.
DiskRead ReadDiskFile(const std::string& path, const std::string* root) {
  DiskRead r;
  std::string open = path;
  if (root) {
    std::string real = RealPath(path);
    // errno is still the one realpath left, because RealPath returns right after the failure; a
    // call placed in between could overwrite it.
    if (real.empty()) return Unreadable(path, errno);
    // An empty root means the working directory, which realpath needs written as ".".
    std::string top = RealPath(root->empty() ? "." : *root);
    // The slash is part of the comparison, so the root /data/assets does not admit
    // /data/assets2/x. The root "/" is let through separately, because adding a slash to it would
    // give "//", which a resolved path does not begin with.
    if (top.empty() || (top != "/" && real.compare(0, top.size() + 1, top + "/") != 0)) {
      r.why = path + " leads outside the assets folder (to " + real + ")";
      return r;
    }
    open = real;  // what was checked is what is read
  }
  // Non-blocking: a pipe without a writer must not hold the load up; it is refused below.
  int fd = ::open(open.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Unreadable(path, errno);
  struct stat st {};
  // Asks the open descriptor rather than the path, so the kind and size belong to the very file
  // that is read below.
  if (::fstat(fd, &st) != 0) {
    r = Unreadable(path, errno);
  } else if (S_ISDIR(st.st_mode)) {
    r.why = path + " is a folder, not a file";
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    r.why = path + " is a pipe, not a file";
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    r.why = path + " is a device, not a file";
  } else if (!S_ISREG(st.st_mode)) {
    r.why = path + " is not a regular file";
  } else if (static_cast<std::uint64_t>(st.st_size) > ContentLoader::kMaxFileBytes) {
    r.why = TooLarge(path, static_cast<std::uint64_t>(st.st_size));
  } else {
    // Read with the bound, whatever the size said: the file may be growing.
    std::string text(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    int failed = 0;  // errno of a failed read
    while (true) {
      // A full buffer must grow before reading, since a read of zero bytes returns 0 and would
      // look like the end of the file. Growth stops one byte past the limit: a file of exactly the
      // limit then reads 0 and passes, while one more byte fills the buffer and shows that it is
      // too large.
      if (got == text.size()) {
        if (text.size() > ContentLoader::kMaxFileBytes) break;
        text.resize(std::min(text.size() + 4096, ContentLoader::kMaxFileBytes + 1));
      }
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      // A signal interrupted the read before data arrived, so it is simply repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        // Kept at once, before another call can change errno.
        failed = errno;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (failed) {
      r = Unreadable(path, failed);
    } else if (got > ContentLoader::kMaxFileBytes) {
      r.why = TooLarge(path, got);
    } else {
      // Cuts off the unused tail. A file of 100 bytes fills its buffer, grows it to 4196 to see
      // the end, and is cut back to 100.
      text.resize(got);
      r.text = std::move(text);
    }
  }
  ::close(fd);
  return r;
}

}  // namespace

// Applies no folder check and drops the reason for a failure; Read calls ReadDiskFile directly to
// keep both.
std::optional<std::string> ContentLoader::ReadFromDisk(const std::string& path) {
  return ReadDiskFile(path, nullptr).text;
}

// The folder check that `named` asks for applies when reading from disk. A reader set by the
// caller gets the path as it is.
ContentLoader::FileText ContentLoader::Read(const std::string& path, bool named) const {
  FileText out;
  if (diskReader_) {
    DiskRead r = ReadDiskFile(path, named ? &root_ : nullptr);
    out.text = std::move(r.text);
    out.why = std::move(r.why);
    out.missing = r.missing;
    return out;
  }
  out.text = reader_(path);
  // Such a reader can say no more than that it has no text, so each of its failures is treated as
  // a missing file.
  if (!out.text) {
    out.why = "there is no file " + path;
    out.missing = true;
  } else if (out.text->size() > kMaxFileBytes) {
    // The size limit holds for these readers too, but is checked after the text has been fetched.
    out.why = TooLarge(path, out.text->size());
    out.text.reset();
  }
  return out;
}

ContentLoader::ContentLoader(std::string assetsRoot) : root_(std::move(assetsRoot)), reader_(&ReadFromDisk) {}

ContentLoader::~ContentLoader() = default;

void ContentLoader::SetFileReader(FileReader reader) {
  // Decided before the move below, after which `reader` can no longer be tested. An empty function
  // brings the disk reader back.
  diskReader_ = !reader;
  reader_ = reader ? std::move(reader) : FileReader(&ReadFromDisk);
}

// With the root "assets", the scene "main" is assets/scenes/main.scene.json and the asset
// "cars/red" is assets/cars/red.asset.json. The name is not checked here; callers that go on to
// read the file call IsSafeName first.
std::string ContentLoader::PathOf(ContentKind kind, std::string_view name) const {
  switch (kind) {
    case ContentKind::Scene: return JoinPath(root_, "scenes/" + std::string(name) + std::string(kSceneSuffix));
    case ContentKind::Template: return JoinPath(root_, std::string(name) + std::string(kTemplateSuffix));
    case ContentKind::Asset: return JoinPath(root_, std::string(name) + std::string(kAssetSuffix));
  }
  return {};
}

// Goes by the ending of the path, not by what the file contains.
std::optional<ContentKind> ContentLoader::KindOfFile(std::string_view path) {
  if (EndsWith(path, kSceneSuffix)) return ContentKind::Scene;
  if (EndsWith(path, kTemplateSuffix)) return ContentKind::Template;
  if (EndsWith(path, kAssetSuffix)) return ContentKind::Asset;
  return std::nullopt;
}

// The reverse of PathOf: under the root "assets", assets/cars/red.asset.json gives "cars/red". An
// empty result means the kind is unknown or the path does not lie under the root as written; links
// and ".." are not resolved.
std::string ContentLoader::NameOfFile(std::string_view path) const {
  std::optional<ContentKind> kind = KindOfFile(path);
  if (!kind) return {};
  std::string_view suffix = *kind == ContentKind::Scene ? kSceneSuffix : *kind == ContentKind::Template ? kTemplateSuffix : kAssetSuffix;
  std::string prefix = JoinPath(root_, "");
  if (*kind == ContentKind::Scene) prefix += "scenes/";
  // Leading "./" is taken off both sides, so "./assets/x" matches the root "assets" and the other
  // way round.
  std::string_view p = path;
  while (p.substr(0, 2) == "./") p.remove_prefix(2);
  std::string_view pre = prefix;
  while (pre.substr(0, 2) == "./") pre.remove_prefix(2);
  // Equal length is refused as well, since it would leave an empty name. The test also keeps the
  // last subtraction from wrapping round.
  if (p.size() <= pre.size() + suffix.size() || p.substr(0, pre.size()) != pre) return {};
  return std::string(p.substr(pre.size(), p.size() - pre.size() - suffix.size()));
}

// Shared by loading and checking a scene; `keep` tells them apart. Problems are returned in the
// report, and logging is left to the caller through Finish.
ContentReport ContentLoader::RunScene(std::string_view text, std::string file, std::string name, Scene& into,
                                      bool keep) {
  ContentReport report;
  report.file = file;
  report.kind = ContentKind::Scene;
  // Creation steps wait until every field is set, and never run for content with problems.
  Engine::CreationBatch batch(into.engine());
  // A load that keeps nothing is a check: it runs the editor-edit steps.
  Session session(*this, keep, /*editorEdit=*/!keep);
  if (ContentDoc* d = session.Main(ContentKind::Scene, std::move(file), std::move(name), text, &into)) {
    report.objects = d->objectCount;
    report.components = static_cast<int>(d->comps.size());
  }
  // Has to follow Main, which sets the fields, and precede the copying of the problems, so that
  // what it finds is in the report.
  session.Check();
  report.filesRead = static_cast<int>(session.docs.size());
  report.problems = session.problems;
  // Runs while the batch is still open, so rejected objects are gone before their creation steps
  // could start.
  session.Conclude();
  return report;
}

void ContentLoader::Finish(const ContentReport& report, bool log) {
  // Replaced on each call, so a load without problems clears the list of the one before.
  lastProblems_ = report.problems;
  if (!log || report.ok()) return;
  for (auto& p : report.problems) Log::Error(p.ToString());
  std::string what = report.kind == ContentKind::Scene ? "the scene does not start" : "it is not loaded";
  Log::Error(report.file + ": " + std::to_string(report.problems.size()) +
             (report.problems.size() == 1 ? " problem; " : " problems; ") + what);
}

// A bad name or an unreadable file ends here with one problem and leaves `into` untouched, because
// objects are first created in RunScene.
ContentReport ContentLoader::LoadScene(std::string_view name, Scene& into) {
  std::string why;
  if (!IsSafeName(name, why)) {
    ContentReport report;
    report.file = std::string(name);
    report.problems.push_back({std::string(name), "", "", "scene " + Quote(name) + " cannot be loaded: " + why});
    Finish(report, true);
    return report;
  }
  std::string path = PathOf(ContentKind::Scene, name);
  FileText file = Read(path, /*named=*/true);
  std::optional<std::string>& text = file.text;
  if (!text) {
    ContentReport report;
    report.file = path;
    report.problems.push_back({path, "", "",
                               file.missing ? "there is no scene " + Quote(name) + " (cannot read the file)"
                                       : "scene " + Quote(name) + " cannot be loaded: " + file.why});
    Finish(report, true);
    return report;
  }
  ContentReport report = RunScene(*text, path, std::string(name), into, true);
  Finish(report, true);
  return report;
}

// Builds from the text it is given; `file` labels the problems and supplies the name, and is not
// read itself.
ContentReport ContentLoader::LoadSceneText(std::string_view text, std::string_view file, Scene& into) {
  ContentReport report = RunScene(text, std::string(file), BaseName(file), into, true);
  Finish(report, true);
  return report;
}

ContentReport ContentLoader::LoadByName(ContentKind kind, std::string_view name) {
  ContentReport report;
  report.file = PathOf(kind, name);
  report.kind = kind;
  Session session(*this, /*keep=*/true, /*editorEdit=*/false);
  std::string why;
  Asset* a = session.Acquire(kind, name, why);
  // Acquire returns its reason without reporting it, so a missing file becomes a problem here.
  // When the file's own problems are already listed, the general message is left out.
  if (!a && session.problems.empty())
    session.problems.push_back({report.file, "", "", Quote(name) + " cannot be loaded: " + why});
  session.Check();
  report.filesRead = static_cast<int>(session.docs.size());
  // Read before Conclude, which destroys the asset if there were problems.
  if (a) report.assetType = std::string(a->TypeName());
  report.problems = session.problems;
  session.Conclude();
  Finish(report, true);
  return report;
}

// An asset already loaded is returned at once, leaving `out` as it was. After a load it is looked
// up again by name, since Conclude has put it in the asset store, which keeps ownership; the
// caller gets a plain pointer, or null when there was a problem.
Asset* ContentLoader::LoadAsset(std::string_view name, ContentReport* out) {
  if (Asset* a = assets_.Find(name)) return a;
  ContentReport report = LoadByName(ContentKind::Asset, name);
  if (out) *out = report;
  return report.ok() ? assets_.Find(name) : nullptr;
}

ObjectTemplate* ContentLoader::LoadTemplate(std::string_view name, ContentReport* out) {
  if (ObjectTemplate* t = assets_.FindTemplate(name)) return t;
  ContentReport report = LoadByName(ContentKind::Template, name);
  if (out) *out = report;
  return report.ok() ? assets_.FindTemplate(name) : nullptr;
}

// Does not go through Finish, so a check leaves the problems of the last load in place.
ContentReport ContentLoader::Validate(const std::string& path) {
  ContentReport report;
  report.file = path;
  std::optional<ContentKind> kind = KindOfFile(path);
  if (!kind) {
    report.problems.push_back({path, "", "", "unknown kind of file: the name must end in .scene.json, .template.json or .asset.json"});
    return report;
  }
  report.kind = *kind;
  // A file of the assets folder must stay in it; one named from elsewhere is checked as given.
  FileText file = Read(path, /*named=*/!NameOfFile(path).empty());
  std::optional<std::string>& text = file.text;
  if (!text) {
    report.problems.push_back({path, "", "", file.missing ? "cannot read the file" : file.why});
    return report;
  }
  return ValidateText(*text, path, *kind);
}

// Chooses the name a file would be loaded under, so that content naming itself finds the document
// being checked instead of reading the file again.
ContentReport ContentLoader::ValidateText(std::string_view text, std::string_view file, ContentKind kind) {
  std::string name = NameOfFile(file);
  if (name.empty()) {
    // Outside the assets folder: name it after the file.
    std::string_view f = file;
    for (std::string_view s : {kSceneSuffix, kTemplateSuffix, kAssetSuffix})
      if (EndsWith(f, s)) f.remove_suffix(s.size());
    name = std::string(f);
  }
  if (kind == ContentKind::Scene) {
    Engine scratch;  // a private engine: nothing of the check reaches a running one
    // The scene belongs to the scratch engine and goes with it on return, which is why just the
    // report leaves this block.
    Scene& scene = scratch.CreateScene(BaseName(name));
    return RunScene(text, std::string(file), BaseName(name), scene, false);
  }
  ContentReport report;
  report.file = std::string(file);
  report.kind = kind;
  // With keep false Conclude adds nothing to the asset store, even when the content has no
  // problems.
  Session session(*this, false, true);
  // The null scene is right for both kinds that get here: a template builds its tree apart from a
  // scene, and an asset has no objects.
  if (ContentDoc* d = session.Main(kind, std::string(file), name, text, nullptr)) {
    report.objects = d->objectCount;
    report.components = static_cast<int>(d->comps.size());
    if (d->assetType) report.assetType = d->assetType->name;
  }
  session.Check();
  report.filesRead = static_cast<int>(session.docs.size());
  report.problems = session.problems;
  session.Conclude();
  return report;
}

namespace content {
std::shared_ptr<ContentLoader> Install(Engine& engine, std::string assetsRoot) {
  auto loader = std::make_shared<ContentLoader>(std::move(assetsRoot));
  // The engine's function holds its own share of the loader, so the loader lives on when the
  // caller drops the returned pointer. A scene with problems makes it return false.
  engine.SetSceneLoader(
      [loader](Engine&, std::string_view name, Scene& into) { return loader->LoadScene(name, into).ok(); });
  return loader;
}
}  // namespace content

}  // namespace tarmac
