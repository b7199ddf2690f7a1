#include "BundleProbe.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

namespace vohost
{
namespace
{
// The load address of the shared object at `path` in this process, 0 when it is not loaded.
ElfW (Addr) loadBase (const std::string& path)
{
    struct Search
    {
        std::string path;
        ElfW (Addr) base = 0;
        bool found = false;
    } search { path };
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void* data)
                     {
                         auto& s = *static_cast<Search*> (data);
                         if (info->dlpi_name != nullptr && juce::File (info->dlpi_name).getLinkedTarget() == juce::File (s.path).getLinkedTarget())
                         {
                             s.base = info->dlpi_addr;
                             s.found = true;
                             return 1;
                         }
                         return 0;
                     },
                     &search);
    return search.found ? search.base : 0;
}

// Calls `each` with the value, size and name of every function symbol of the file's symbol
// tables (local symbols included).
template <typename Each>
void forEachFunctionSymbol (const juce::File& file, Each&& each)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() < sizeof (ElfW (Ehdr)))
        return;
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto size = data.getSize();
    const auto* header = reinterpret_cast<const ElfW (Ehdr)*> (bytes);
    if (std::memcmp (header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64
        || header->e_shentsize != sizeof (ElfW (Shdr)) || header->e_shoff + (size_t) header->e_shnum * sizeof (ElfW (Shdr)) > size)
        return;
    const auto* sections = reinterpret_cast<const ElfW (Shdr)*> (bytes + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i)
    {
        const auto& symtab = sections[i];
        if (symtab.sh_type != SHT_SYMTAB || symtab.sh_link >= header->e_shnum)
            continue;
        const auto& strtab = sections[symtab.sh_link];
        if (symtab.sh_offset + symtab.sh_size > size || strtab.sh_offset + strtab.sh_size > size || strtab.sh_size == 0)
            continue;
        const auto* symbols = reinterpret_cast<const ElfW (Sym)*> (bytes + symtab.sh_offset);
        const auto count = symtab.sh_size / sizeof (ElfW (Sym));
        for (size_t k = 0; k < count; ++k)
        {
            if (symbols[k].st_name >= strtab.sh_size || ELF64_ST_TYPE (symbols[k].st_info) != STT_FUNC)
                continue;
            const auto* name = bytes + strtab.sh_offset + symbols[k].st_name;
            each (symbols[k].st_value, symbols[k].st_size, std::string (name, strnlen (name, strtab.sh_size - symbols[k].st_name)));
        }
    }
}

// The values of the named symbols in the file's symbol table (local symbols included).
std::map<std::string, ElfW (Addr)> findSymbols (const juce::File& file, const std::vector<std::string>& names)
{
    std::map<std::string, ElfW (Addr)> found;
    forEachFunctionSymbol (file, [&] (ElfW (Addr) value, size_t, const std::string& name)
                           {
                               if (std::find (names.begin(), names.end(), name) != names.end())
                                   found[name] = value;
                           });
    return found;
}

// Strings of the bundle's copy are read by their characters only. Copying one as a String
// would count a reference on its holder, and the copy's empty string lives in read-only memory.
juce::String copyOf (const juce::String& bundleString)
{
    return juce::String (bundleString.getCharPointer());
}

// The byte offset of a String member of `object` that holds `marker`.
template <typename Object>
size_t offsetOfStringHolding (const Object& object, const juce::String& marker)
{
    const auto* bytes = reinterpret_cast<const char*> (&object);
    for (size_t at = 0; at + sizeof (juce::String) <= sizeof (Object); at += alignof (juce::String))
        if (*reinterpret_cast<const char* const*> (bytes + at) == marker.toRawUTF8())
            return at;
    return 0;
}

// A component's name, id and (accessible) title are returned as copies by the framework: they
// are read in place, at the offsets a component of this copy of the framework keeps them (the
// same headers).
enum class ComponentText
{
    name,
    id,
    title
};

juce::String componentString (const juce::Component& c, ComponentText which)
{
    static const auto offsets = []
    {
        juce::Component sample;
        sample.setName ("probe name");
        sample.setComponentID ("probe id");
        sample.setTitle ("probe title");
        return std::array { offsetOfStringHolding (sample, sample.getName()),
                            offsetOfStringHolding (sample, sample.getComponentID()),
                            offsetOfStringHolding (sample, sample.getTitle()) };
    }();
    const auto at = offsets[(size_t) which];
    if (at == 0)
        return {};
    return copyOf (*reinterpret_cast<const juce::String*> (reinterpret_cast<const char*> (&c) + at));
}

bool typeNamed (const juce::Component& c, const char* mangledClassName)
{
    return std::strstr (typeid (c).name(), mangledClassName) != nullptr;
}
} // namespace

BundleProbe::BundleProbe (const juce::String& bundle)
{
    const auto bundleFolder = juce::File (bundle);
    library = bundleFolder.getChildFile ("Contents/x86_64-linux/" + bundleFolder.getFileNameWithoutExtension() + ".so");
    const auto base = loadBase (library.getFullPathName().toStdString());
    loadAddress = base;
    if (base == 0)
    {
        error = "the plug-in's library is not loaded";
        return;
    }
    const char* const getInstance = "_ZN4juce7Desktop11getInstanceEv";
    const char* const getNumComponents = "_ZNK4juce7Desktop16getNumComponentsEv";
    const char* const getComponent = "_ZNK4juce7Desktop12getComponentEi";
    const char* const getScreenBounds = "_ZNK4juce9Component15getScreenBoundsEv";
    const char* const isShowingName = "_ZNK4juce9Component9isShowingEv";
    const char* const getLabelText = "_ZNK4juce5Label7getTextEb";
    const char* const getFocused = "_ZN4juce9Component28getCurrentlyFocusedComponentEv";
    const char* const isEnabledName = "_ZNK4juce9Component9isEnabledEv";
    const char* const getPopup = "_ZNK4juce6Slider22getCurrentPopupDisplayEv";
    const char* const getSliderValue = "_ZNK4juce6Slider8getValueEv";
    const char* const getSliderText = "_ZN4juce6Slider16getTextFromValueEd";
    const char* const stringDestructor = "_ZN4juce6StringD1Ev";
    const auto symbols = findSymbols (library, { getInstance, getNumComponents, getComponent, getScreenBounds, isShowingName,
                                                 getLabelText, getFocused, isEnabledName, getPopup, getSliderValue,
                                                 getSliderText, stringDestructor });
    if (symbols.size() != 12)
    {
        error = "the plug-in's library has no symbol table (a stripped build)";
        return;
    }
    const auto at = [&] (const char* name) { return reinterpret_cast<void*> (base + symbols.at (name)); };
    desktopInstance = reinterpret_cast<decltype (desktopInstance)> (at (getInstance));
    numComponents = reinterpret_cast<decltype (numComponents)> (at (getNumComponents));
    componentAt = reinterpret_cast<decltype (componentAt)> (at (getComponent));
    screenBoundsOf = reinterpret_cast<decltype (screenBoundsOf)> (at (getScreenBounds));
    isShowing = reinterpret_cast<decltype (isShowing)> (at (isShowingName));
    labelText = reinterpret_cast<decltype (labelText)> (at (getLabelText));
    focusedComponent = reinterpret_cast<decltype (focusedComponent)> (at (getFocused));
    isEnabled = reinterpret_cast<decltype (isEnabled)> (at (isEnabledName));
    popupOf = reinterpret_cast<decltype (popupOf)> (at (getPopup));
    sliderValue = reinterpret_cast<decltype (sliderValue)> (at (getSliderValue));
    sliderText = reinterpret_cast<decltype (sliderText)> (at (getSliderText));
    releaseString = reinterpret_cast<decltype (releaseString)> (at (stringDestructor));
    available = true;
}

void BundleProbe::walk (const std::function<bool (juce::Component&, bool)>& visit) const
{
    // Shown: visible with every parent shown, the window itself asked once (shows() below).
    // The framework's own check goes up to the window for every component and asks the window
    // system whether it is minimised: a round trip to the X server per component.
    std::function<void (juce::Component&, bool)> into = [&] (juce::Component& c, bool shown)
    {
        if (! visit (c, shown))
            return;
        for (int i = 0; i < c.getNumChildComponents(); ++i)
            if (auto* child = c.getChildComponent (i))
                into (*child, shown && child->isVisible());
    };
    const auto& desktop = desktopInstance();
    for (int i = 0; i < numComponents (&desktop); ++i)
        if (auto* c = componentAt (&desktop, i))
            into (*c, shows (*c));
}

// Visible with every parent visible, and the window (the top one) shown and not minimised:
// the one question to the window system.
bool BundleProbe::shows (const juce::Component& c) const
{
    auto* top = &c;
    for (; top->getParentComponent() != nullptr; top = top->getParentComponent())
        if (! top->isVisible())
            return false;
    return isShowing (top);
}

void BundleProbe::collectMenu (juce::Component& c, std::vector<Menu>& out) const
{
    Menu menu { &c, screenBoundsOf (&c), {} };
    for (int i = 0; i < c.getNumChildComponents(); ++i)
    {
        auto* child = c.getChildComponent (i);
        if (child == nullptr || ! typeNamed (*child, "PopupMenu13HelperClasses13ItemComponent"))
            continue;
        // The item component's first member, right after its component base.
        const auto& item = *reinterpret_cast<const juce::PopupMenu::Item*> (reinterpret_cast<const char*> (child) + sizeof (juce::Component));
        if (item.isSeparator)
            continue;
        menu.items.push_back ({ copyOf (item.text), item.isTicked, item.isEnabled, item.subMenu != nullptr, screenBoundsOf (child) });
    }
    out.push_back (std::move (menu));
}

void BundleProbe::collectShown (juce::Component& c, const juce::Component* focused, std::vector<Shown>& out) const
{
    // Class tests compare type names, so they hold across the two copies of the framework.
    juce::String text;
    if (auto* label = dynamic_cast<const juce::Label*> (&c))
    {
        // The returned string stays unreleased: its holder is the label's own (one more
        // reference on it, nothing allocated), or the copy's empty string.
        const char* chars = nullptr;
        labelText (&chars, label, false);
        text = juce::String (juce::CharPointer_UTF8 (chars));
    }
    else if (auto* button = dynamic_cast<const juce::Button*> (&c))
    {
        text = copyOf (button->getButtonText());
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (&c))
    {
        // The text the pop-up shows is the slider's value text; the copy's string is read,
        // then let go by the copy's own code.
        if (auto* popup = popupOf (slider); popup != nullptr && shows (*popup))
        {
            const char* chars = nullptr;
            sliderText (&chars, slider, sliderValue (slider));
            text = juce::String (juce::CharPointer_UTF8 (chars));
            releaseString (&chars);
        }
    }
    else
    {
        // Text drawn as outlines (a readout) is told by the component's accessible title.
        text = componentString (c, ComponentText::title);
    }
    out.push_back ({ componentString (c, ComponentText::id), componentString (c, ComponentText::name), typeid (c).name(),
                     text, &c == focused, isEnabled (&c), screenBoundsOf (&c) });
}

std::vector<BundleProbe::Shown> BundleProbe::showingComponents() const
{
    std::vector<Shown> shown;
    if (! available)
        return shown;
    const auto* focused = focusedComponent();
    walk ([&] (juce::Component& c, bool isShown)
          {
              if (isShown)
                  collectShown (c, focused, shown);
              return isShown;
          });
    return shown;
}

std::vector<BundleProbe::Placed> BundleProbe::allComponents() const
{
    std::vector<Placed> all;
    if (! available)
        return all;
    walk ([&] (juce::Component& c, bool shown)
          {
              all.push_back ({ typeid (c).name(), c.getWidth(), c.getHeight(), shown });
              return true;
          });
    return all;
}

std::vector<BundleProbe::Calls> BundleProbe::editorCallCounts() const
{
    std::vector<Calls> out;
    using Reader = int (*) (void (*) (const void*, unsigned long long, void*), void*);
    auto* handle = loadAddress != 0 ? dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    auto* read = handle != nullptr ? reinterpret_cast<Reader> (dlsym (handle, "vo_editor_call_counts")) : nullptr;
    if (read == nullptr)
    {
        if (handle != nullptr)
            dlclose (handle);
        return out;
    }
    std::vector<std::pair<ElfW (Addr), unsigned long long>> counts;
    read ([] (const void* fn, unsigned long long count, void* context)
          { static_cast<decltype (counts)*> (context)->emplace_back ((ElfW (Addr)) fn, count); },
          &counts);
    dlclose (handle);

    // Names of the counted functions, from the symbol table (read once).
    static std::map<ElfW (Addr), std::string> names;
    if (names.empty())
        forEachFunctionSymbol (library, [&] (ElfW (Addr) value, size_t, const std::string& name)
                               {
                                   int status = 0;
                                   char* demangled = abi::__cxa_demangle (name.c_str(), nullptr, nullptr, &status);
                                   names[value] = status == 0 && demangled != nullptr ? std::string (demangled) : name;
                                   std::free (demangled);
                               });
    for (const auto& [address, count] : counts)
    {
        const auto it = names.find (address - loadAddress);
        out.push_back ({ it != names.end() ? it->second : std::string ("?"), count });
    }
    return out;
}

std::optional<BundleProbe::Assertions> BundleProbe::failedAssertions() const
{
    using Reader = unsigned long long (*) (void (*) (const char*, int, unsigned long long, void*), void*);
    auto* handle = loadAddress != 0 ? dlopen (library.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD) : nullptr;
    auto* read = handle != nullptr ? reinterpret_cast<Reader> (dlsym (handle, "vo_assertion_sites")) : nullptr;
    if (read == nullptr)
    {
        if (handle != nullptr)
            dlclose (handle);
        return std::nullopt;
    }
    std::map<std::string, unsigned long long> bySite;
    Assertions out;
    out.total = read ([] (const char* file, int line, unsigned long long hits, void* context)
                      {
                          auto& sites = *static_cast<std::map<std::string, unsigned long long>*> (context);
                          sites[juce::File (file).getFileName().toStdString() + ":" + std::to_string (line)] += hits;
                      },
                      &bySite);
    dlclose (handle);
    out.sites.assign (bySite.begin(), bySite.end());
    return out;
}

std::vector<BundleProbe::Menu> BundleProbe::openMenus() const
{
    std::vector<Menu> menus;
    if (! available)
        return menus;
    walk ([&] (juce::Component& c, bool shown)
          {
              if (! shown)
                  return false;
              if (! typeNamed (c, "PopupMenu13HelperClasses10MenuWindow"))
                  return true;
              collectMenu (c, menus);
              return false;
          });
    return menus;
}
} // namespace vohost
