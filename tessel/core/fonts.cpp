/*
 * Resolves the toolkit's font face names to fontconfig families and weights, and tracks fonts
 * added from files. A process-wide registry behind one mutex holds the families of added files, a
 * cache of installed-font lookups and a cache of the final family lists. Adding a face clears the
 * list cache and notifies the renderer. MFontStore owns the families it added or found, behind its
 * own lock.
 */
#include "tessel/core/fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <atomic>
#include <vector>

#include "base/text_utf.h"
#include "tessel/core/manager.h"
#include "tessel/core/render_internal.h"

namespace {

struct FontRegistry {
  std::mutex lock;
  std::map<std::wstring, MFontFamily> added;  // face -> family of an added file
  std::map<std::wstring, std::pair<std::string, int>>
      installed;  // face -> family, weight ("" = none)
  // Maps a face to its comma-separated family list, which ends in sans-serif, together with its
  // weight.
  std::map<std::wstring, std::pair<std::string, int>> family_lists;
};

FontRegistry& Registry() {
  static FontRegistry r;
  return r;
}

std::atomic<int> g_language{1033};

// fontconfig weight -> CSS weight.
int CssWeight(int fc_weight) {
  // Example: a weight at or above FC_WEIGHT_DEMIBOLD but below FC_WEIGHT_BOLD gives 600; anything
  // below FC_WEIGHT_LIGHT gives 200.
  if (fc_weight >= FC_WEIGHT_BLACK) return 900;
  if (fc_weight >= FC_WEIGHT_EXTRABOLD) return 800;
  if (fc_weight >= FC_WEIGHT_BOLD) return 700;
  if (fc_weight >= FC_WEIGHT_DEMIBOLD) return 600;
  if (fc_weight >= FC_WEIGHT_MEDIUM) return 500;
  if (fc_weight >= FC_WEIGHT_REGULAR) return 400;
  if (fc_weight >= FC_WEIGHT_LIGHT) return 300;
  return 200;
}

// First font of the installed fonts matching `object` == value (a string
// property); answers its family and weight.
bool FindInstalled(const char* object, const std::string& value, std::string* family, int* weight,
                   std::string* file = nullptr, int want_weight = -1) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, object, reinterpret_cast<const FcChar8*>(value.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_FILE, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  bool found = false;
  if (fs) {
    // Picks the listed font whose CSS weight is nearest want_weight (400 when negative); the
    // earlier font wins a tie. Example: wanting 600 with fonts at 400 and 700 scores 200 and 100,
    // so the 700 font is taken.
    int best = -1, best_score = 1 << 30;
    for (int i = 0; i < fs->nfont; ++i) {
      int w = FC_WEIGHT_REGULAR;
      FcPatternGetInteger(fs->fonts[i], FC_WEIGHT, 0, &w);
      const int css = CssWeight(w);
      const int score = std::abs(css - (want_weight < 0 ? 400 : want_weight));
      if (score < best_score) {
        best_score = score;
        best = i;
      }
    }
    if (best >= 0) {
      FcChar8* fam = nullptr;
      // A family named by `value` is preferred when the object is the family.
      if (FcPatternGetString(fs->fonts[best], FC_FAMILY, 0, &fam) == FcResultMatch) {
        *family = reinterpret_cast<const char*>(fam);
        // For a family query the answer is the asked name, not the first family string fontconfig
        // lists for that font.
        if (std::string(object) == FC_FAMILY) *family = value;
        int w = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(fs->fonts[best], FC_WEIGHT, 0, &w);
        *weight = CssWeight(w);
        FcChar8* f = nullptr;
        if (file && FcPatternGetString(fs->fonts[best], FC_FILE, 0, &f) == FcResultMatch)
          *file = reinterpret_cast<const char*>(f);
        found = true;
      }
    }
    FcFontSetDestroy(fs);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return found;
}

// Installed fonts that stand for the toolkit's faces.
struct Alias {
  const wchar_t* face;
  // Tried in order; for the first one installed, weight is both the weight asked for and the one
  // reported.
  std::vector<const char*> families;
  int weight;
};

const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> aliases = {
      {L"SourceHanSansCN-Regular",
       {"Source Han Sans CN", "Source Han Sans SC", "Noto Sans CJK SC", "Noto Sans SC"},
       400},
      {L"Source Han Sans CN",
       {"Source Han Sans CN", "Source Han Sans SC", "Noto Sans CJK SC", "Noto Sans SC"},
       400},
      {L"Open Sans Semibold", {"Open Sans"}, 600},
  };
  return aliases;
}

// Lookups run in this order: aliases, then the face as a family (weight 400), then as a full name
// or PostScript name (the font's own weight). An empty answer means nothing matched, and *weight
// is then left unchanged.
std::string InstalledUncached(const std::wstring& face, int* weight) {
  std::string family;
  int w = 400;
  for (const Alias& a : Aliases()) {
    if (face == a.face) {
      for (const char* fam : a.families) {
        if (FindInstalled(FC_FAMILY, fam, &family, &w, nullptr, a.weight)) {
          *weight = a.weight;
          return family;
        }
      }
    }
  }
  const std::string utf8 = Utf8FromWide(face);
  if (utf8.empty()) return {};
  if (FindInstalled(FC_FAMILY, utf8, &family, &w)) {
    *weight = 400;
    return family;
  }
  if (FindInstalled(FC_FULLNAME, utf8, &family, &w) ||
      FindInstalled(FC_POSTSCRIPT_NAME, utf8, &family, &w)) {
    *weight = w;
    return family;
  }
  return {};
}

}  // namespace

namespace tessel_fonts {

// Misses are cached too, as an empty family, so an absent face reaches fontconfig only once.
std::string InstalledFamilyForFace(const std::wstring& face, int* weight) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  auto it = r.installed.find(face);
  if (it == r.installed.end()) {
    int w = 400;
    std::string fam = InstalledUncached(face, &w);
    it = r.installed.emplace(face, std::make_pair(fam, w)).first;
  }
  if (weight) *weight = it->second.second;
  return it->second.first;
}

std::string FamilyListForFace(const std::wstring& face, int* weight) {
  auto& r = Registry();
  {
    std::lock_guard guard(r.lock);
    auto it = r.family_lists.find(face);
    if (it != r.family_lists.end()) {
      if (weight) *weight = it->second.second;
      return it->second.first;
    }
  }
  // Added files take precedence over installed fonts. The lock is taken in separate short spans
  // because InstalledFamilyForFace takes it itself.
  std::string list;
  int w = 400;
  {
    std::lock_guard guard(r.lock);
    auto added = r.added.find(face);
    if (added != r.added.end()) {
      list = added->second.family;
      w = added->second.weight;
    }
  }
  if (list.empty()) list = InstalledFamilyForFace(face, &w);
  // Semibold is tested before Bold because SemiBold also contains Bold. Example: a face Title
  // SemiBold that is not installed gives "Title SemiBold,sans-serif" with weight 600.
  if (list.empty()) {
    list = Utf8FromWide(face);
    // Weight words in a face name that is not installed.
    if (face.find(L"Semibold") != std::wstring::npos ||
        face.find(L"SemiBold") != std::wstring::npos)
      w = 600;
    else if (face.find(L"Bold") != std::wstring::npos) w = 700;
  }
  list += list.empty() ? "sans-serif" : ",sans-serif";
  std::lock_guard guard(r.lock);
  r.family_lists[face] = {list, w};
  if (weight) *weight = w;
  return list;
}

// Runs fontconfig substitution and matching, so the answer is the family fontconfig would actually
// use; the face itself comes back when nothing matches.
std::wstring MatchedFamilyForFace(const std::wstring& face) {
  FcPattern* pat = FcPatternCreate();
  if (pat == nullptr) return face;
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf8FromWide(face).c_str()));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::wstring family = face;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
      name != nullptr && *name != 0)
    family = WideFromUtf8(reinterpret_cast<const char*>(name));
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return family;
}

void RegisterFaceFamily(const std::wstring& face, const MFontFamily& family) {
  {
    auto& r = Registry();
    std::lock_guard guard(r.lock);
    r.added[face] = family;
    // An added face overrides what the installed lookup gave, so every cached list may now be
    // stale.
    r.family_lists.clear();
  }
  // Called after the lock is released, so a handler that asks for families again does not block on
  // the non-recursive registry mutex.
  TesselRenderFontsChanged();
}

}  // namespace tessel_fonts

// ---------------------------------------------------------------------------
// MFontStore

MFontStore::MFontStore() = default;
MFontStore::~MFontStore() = default;

const MFontFamily* MFontStore::AddTempFont(const std::wstring& face, const std::wstring& path) {
  const std::string file = Utf8FromWide(path);
  struct stat st {};
  // Only a non-empty face with an existing regular file is accepted.
  if (face.empty() || file.empty() || stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return nullptr;
  // The family the file holds (already known to fontconfig when added before).
  std::string family;
  int weight = 400;
  // A file fontconfig already lists is not added a second time; after adding, the lookup by file
  // must succeed to learn its family.
  if (!FindInstalled(FC_FILE, file, &family, &weight)) {
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(),
                                reinterpret_cast<const FcChar8*>(file.c_str())))
      return nullptr;
    if (!FindInstalled(FC_FILE, file, &family, &weight)) return nullptr;
  }
  auto fam = std::make_unique<MFontFamily>();
  fam->face = face;
  fam->family = family;
  fam->weight = weight;
  fam->file = file;
  tessel_fonts::RegisterFaceFamily(face, *fam);
  std::lock_guard guard(lock_);
  MFontFamily* raw = fam.get();
  families_[face] = std::move(fam);
  return raw;
}

const MFontFamily* MFontStore::AddTempFont(const std::wstring& face, int resource_id) {
  if (resource_id != kTesselFontResourceId) return nullptr;
  std::string family, file;
  int weight = 400;
  // Only an installed Open Sans at exactly weight 600 is accepted; its file is then added under
  // face.
  if (!FindInstalled(FC_FAMILY, "Open Sans", &family, &weight, &file, 600) || weight != 600)
    return nullptr;
  return AddTempFont(face, WideFromUtf8(file));
}

bool MFontStore::AddGDITempFont(int resource_id) {
  if (resource_id != kTesselFontResourceId) return false;
  int w = 0;
  return !tessel_fonts::InstalledFamilyForFace(L"Open Sans Semibold", &w).empty();
}

// The argument is not used: the lookup is always for Manager::GetFontName().
const MFontFamily* MFontStore::FindTempFont(const std::wstring& /*face*/) {
  const std::wstring toolkit = Manager::GetFontName();
  {
    std::lock_guard guard(lock_);
    auto it = families_.find(toolkit);
    if (it != families_.end()) return it->second.get();
  }
  int weight = 400;
  std::string family = tessel_fonts::InstalledFamilyForFace(toolkit, &weight);
  if (family.empty()) return nullptr;
  auto fam = std::make_unique<MFontFamily>();
  fam->face = toolkit;
  fam->family = family;
  fam->weight = weight;
  std::lock_guard guard(lock_);
  // Another thread may have filled the slot while the lock was released; the first stored family
  // is kept, so a pointer already handed out stays valid.
  auto& slot = families_[toolkit];
  if (!slot) slot = std::move(fam);
  return slot.get();
}

void MFontStore::ClearTempFont() {
  std::lock_guard guard(lock_);
  families_.clear();
}

// ---------------------------------------------------------------------------
// Language

void SetTesselTextLanguage(int lcid) {
  // exchange answers the old value, so setting the same language again sends no notification.
  if (g_language.exchange(lcid) != lcid) TesselRenderFontsChanged();
}

int GetTesselTextLanguage() { return g_language.load(); }

// Any lcid not listed, including the default 1033, maps to en.
const char* TesselPangoLanguageForLcid(int lcid) {
  switch (lcid) {
    case 2052: return "zh-cn";
    case 1041: return "ja";
    case 1049: return "ru";
    default: return "en";
  }
}
