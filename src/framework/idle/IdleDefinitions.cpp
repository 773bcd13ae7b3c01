/*
 * Loads the four JSON files into one linked set of definitions. LoadFolder parses the files, then
 * creates and names every entry, then fills in fields and resolves ids to pointers, an order that
 * lets an entry refer to one declared later or in another file. The Reader helpers append problems
 * to one shared list and return a fallback, so a single run gathers problems from all the files.
 * The set is handed out only if that list is still empty at the end. The pointers between
 * definitions are plain ones into objects the set owns.
 */
#include "framework/idle/IdleDefinitions.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/events/SettingsAssets.h"

namespace VorletGame::IdleSystem {

using nlohmann::json;

namespace {

// Linear search by exact, case-sensitive name; the first match wins and null means none.
template <class T>
T* FindIn(const std::vector<std::unique_ptr<T>>& list, std::string_view id) {
    for (auto& p : list)
        if (p->name == id) return p.get();
    return nullptr;
}

// Reads one file's fields, each problem named by file and field.
struct Reader {
    std::string file;
    // Borrowed from LoadFolder and shared by all four readers, so it must outlive them. The const
    // methods below can still append through it.
    std::vector<std::string>* problems;

    void Problem(const std::string& field, const std::string& reason) const {
        problems->push_back(file + ": " + field + ": " + reason);
    }

    // Absent and null are treated alike, so writing null in a file is the same as leaving the
    // field out. The result points into obj and is valid only while that document is unchanged.
    const json* Field(const json& obj, const std::string& path, const char* key) const {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return nullptr;
        (void)path;
        return &*it;
    }
    // The required flag only decides whether absence is reported; a wrong type is a problem either
    // way. An empty string passes without a report, and Ref checks for it separately.
    std::string String(const json& obj, const std::string& path, const char* key, bool required) const {
        const json* v = Field(obj, path, key);
        if (!v) {
            if (required) Problem(path + "." + key, "missing");
            return {};
        }
        if (!v->is_string()) {
            Problem(path + "." + key, "expected a string");
            return {};
        }
        return v->get<std::string>();
    }
    // Accepts integers and decimals alike. The fallback returned after a wrong type only lets
    // reading go on, since the recorded problem already makes the load fail.
    float Number(const json& obj, const std::string& path, const char* key, float fallback) const {
        const json* v = Field(obj, path, key);
        if (!v) return fallback;
        if (!v->is_number()) {
            Problem(path + "." + key, "expected a number");
            return fallback;
        }
        return v->get<float>();
    }
    bool Bool(const json& obj, const std::string& path, const char* key, bool fallback) const {
        const json* v = Field(obj, path, key);
        if (!v) return fallback;
        if (!v->is_boolean()) {
            Problem(path + "." + key, "expected true or false");
            return fallback;
        }
        return v->get<bool>();
    }
    // An enumeration by name or by its 32-bit number; anything else is out of range.
    template <class E>
    E Enum(const json& obj, const std::string& path, const char* key, E fallback,
           std::initializer_list<const char*> names) const {
        // A name's position in the list is the value it stands for, so callers must list names in
        // the order of the enumerators. With {"And", "Or"}, both "Or" and 1 give the value 1.
        const json* v = Field(obj, path, key);
        if (!v) return fallback;
        std::string allowed;
        int i = 0;
        for (const char* n : names) {
            allowed += (i ? ", " : "") + std::string(n) + " " + std::to_string(i);
            ++i;
        }
        // The range is checked on the 64-bit value before the cast, so a huge number cannot wrap
        // into a valid one. A decimal such as 1.0 is not an integer here and falls through to the
        // last problem.
        if (v->is_number_integer()) {
            const auto n = v->get<int64_t>();
            if (n >= 0 && n < static_cast<int64_t>(names.size())) return static_cast<E>(n);
            Problem(path + "." + key, std::to_string(n) + " is out of range (" + allowed + ")");
            return fallback;
        }
        if (v->is_string()) {
            int k = 0;
            for (const char* n : names) {
                // The comparison is case-sensitive, so "and" does not match "And".
                if (*v == n) return static_cast<E>(k);
                ++k;
            }
            Problem(path + "." + key, "\"" + v->get<std::string>() + "\" is out of range (" + allowed + ")");
            return fallback;
        }
        Problem(path + "." + key, "expected one of " + allowed);
        return fallback;
    }
    // A reference by id; empty (absent, null or "") is allowed and stays none.
    template <class T>
    T* Ref(const json& obj, const std::string& path, const char* key, const char* kind,
           const std::vector<std::unique_ptr<T>>& list, bool required = false) const {
        const std::string id = String(obj, path, key, required);
        if (id.empty()) {
            // String has already reported an absent required field, so only a field that is
            // present is reported here.
            if (required && Field(obj, path, key)) Problem(path + "." + key, "empty");
            return nullptr;
        }
        // Finds only what the list already holds, so the first pass must have created and named
        // every entry before any reference is read.
        T* found = FindIn(list, id);
        if (!found) Problem(path + "." + key, std::string("unknown ") + kind + " \"" + id + "\"");
        return found;
    }
    // An absent list gives null without a problem, and callers take that as no entries.
    const json* Array(const json& obj, const std::string& path, const char* key) const {
        const json* v = Field(obj, path, key);
        if (!v) return nullptr;
        if (!v->is_array()) {
            Problem(path.empty() ? key : path + "." + key, "expected a list");
            return nullptr;
        }
        return v;
    }
};

// Builds the path shown in problems: At("", "storages", 2) gives storages[2], and
// At("producers[0]", "requirementGroups", 1) gives producers[0].requirementGroups[1].
std::string At(const std::string& path, const char* key, size_t i) {
    return (path.empty() ? std::string() : path + ".") + key + "[" + std::to_string(i) + "]";
}

}  // namespace

// These lookups return pointers to objects the set owns; they are valid only as long as the set
// is.
Currency* IdleDefinitions::FindCurrency(std::string_view id) const { return FindIn(currencies, id); }
Storage* IdleDefinitions::FindStorage(std::string_view id) const { return FindIn(storages, id); }
Producer* IdleDefinitions::FindProducer(std::string_view id) const { return FindIn(producers, id); }
Upgrade* IdleDefinitions::FindUpgrade(std::string_view id) const { return FindIn(upgrades, id); }

std::filesystem::path IdleDefinitions::DefaultFolder() { return Events::SettingsAssets::Folder() / "idle"; }

std::shared_ptr<IdleDefinitions> IdleDefinitions::LoadFolder(const std::filesystem::path& folder,
                                                             std::string* error) {
    auto defs = std::make_shared<IdleDefinitions>();
    std::vector<std::string> problems;
    // Index f means the same file in docs, lists, kFiles, readers and the switch below, so a
    // reordering must be made in all of them.
    json docs[4];
    const char* lists[4] = {"currencies", "storages", "producers", "upgrades"};
    for (int f = 0; f < 4; ++f) {
        const std::string file = (folder / kFiles[f]).string();
        std::ifstream in(folder / kFiles[f], std::ios::binary);
        if (!in) {
            // The document stays null, and the later passes skip null documents while the other
            // files are still checked.
            problems.push_back(file + ": missing or unreadable");
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        // With the last argument false, a syntax error gives a discarded value and throws nothing.
        docs[f] = json::parse(text.str(), nullptr, false);
        if (docs[f].is_discarded() || !docs[f].is_object()) {
            problems.push_back(file + ": not a JSON object");
            // Reset to null so that one is_null test later covers every kind of unusable file.
            docs[f] = json();
            continue;
        }
        if (!docs[f].contains(lists[f]) || !docs[f][lists[f]].is_array()) {
            problems.push_back(file + ": " + lists[f] + ": missing or not a list");
            docs[f] = json();
        }
    }
    // First pass: every definition by id, so that references may point forward or across files.
    std::vector<std::pair<std::string, std::string>> seen;  // id -> where
    // Reads what all four kinds share and registers the id. An entry that is not an object is
    // reported and keeps its empty name.
    auto declare = [&](int f, size_t i, const json& entry, IdleItem& item, const Reader& r) {
        const std::string path = At("", lists[f], i);
        if (!entry.is_object()) {
            r.Problem(path, "expected an object");
            return;
        }
        item.name = r.String(entry, path, "id", true);
        item.title = r.String(entry, path, "title", false);
        item.sprite = r.String(entry, path, "sprite", false);
        if (item.title.empty()) item.title = item.name;
        // Looked up directly and not through Field, so a null color is reported as wrong and not
        // treated as absent. Three numbers get an alpha of 1.
        if (auto it = entry.find("color"); it != entry.end()) {
            if (it->is_array() && it->size() >= 3 && it->size() <= 4 &&
                std::all_of(it->begin(), it->end(), [](const json& c) { return c.is_number(); })) {
                item.color =
                    platform::Color{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                                    it->size() == 4 ? (*it)[3].get<float>() : 1.f};
            } else {
                r.Problem(path + ".color", "expected [r, g, b] or [r, g, b, a]");
            }
        }
        if (item.name.empty()) return;
        // The seen list spans all four files, so a currency and a producer cannot share an id
        // either. The problem also names the place of the first use.
        for (auto& [id, where] : seen)
            if (id == item.name) {
                r.Problem(path + ".id", "duplicate id \"" + item.name + "\" (also " + where + ")");
                return;
            }
        seen.emplace_back(item.name, std::string(kFiles[f]) + " " + path);
    };
    Reader readers[4];
    for (int f = 0; f < 4; ++f) readers[f] = Reader{(folder / kFiles[f]).string(), &problems};
    for (int f = 0; f < 4; ++f) {
        if (docs[f].is_null()) continue;
        const json& list = docs[f][lists[f]];
        // An item is created even for a bad entry, which keeps item i matched to JSON entry i. The
        // second pass relies on that index.
        for (size_t i = 0; i < list.size(); ++i) {
            IdleItem* item = nullptr;
            switch (f) {
                case 0:
                    // Items are held by unique_ptr, so their addresses stay the same while the
                    // vectors grow, and the pointers stored in the second pass remain good.
                    item = defs->currencies.emplace_back(std::make_unique<Currency>()).get();
                    break;
                case 1:
                    item = defs->storages.emplace_back(std::make_unique<Storage>()).get();
                    break;
                case 2:
                    item = defs->producers.emplace_back(std::make_unique<Producer>()).get();
                    break;
                default:
                    item = defs->upgrades.emplace_back(std::make_unique<Upgrade>()).get();
                    break;
            }
            declare(f, i, list[i], *item, readers[f]);
        }
    }
    // Second pass: fields and references.
    auto tuple = [&](const Reader& r, const json& obj, const std::string& path, const char* key,
                     bool required) {
        // An absent optional tuple gives the default one. When the tuple is required its currency
        // is required too, but a missing amount is still accepted and becomes 0.
        CurrencyTuple t;
        const json* v = r.Field(obj, path, key);
        if (!v) {
            if (required) r.Problem(path + "." + key, "missing");
            return t;
        }
        if (!v->is_object()) {
            r.Problem(path + "." + key, "expected {\"currency\": id, \"amount\": number}");
            return t;
        }
        const std::string p = path + "." + key;
        t.currency = r.Ref(*v, p, "currency", "currency", defs->currencies, required);
        t.amount = r.Number(*v, p, "amount", 0);
        return t;
    };
    // Shared by storages, producers and upgrades. Without requirementGroups the item simply has no
    // groups, and an absent isUnlocked means locked.
    auto unlockable = [&](const Reader& r, const json& entry, const std::string& path, UnlockableItem& item) {
        item.isUnlocked = r.Bool(entry, path, "isUnlocked", false);
        const json* groups = r.Array(entry, path, "requirementGroups");
        if (!groups) return;
        for (size_t g = 0; g < groups->size(); ++g) {
            const std::string gp = At(path, "requirementGroups", g);
            const json& group = (*groups)[g];
            if (!group.is_object()) {
                r.Problem(gp, "expected an object");
                continue;
            }
            RequirementGroup rg;
            rg.groupOperand = r.Enum(group, gp, "groupOperand", RequirementOperand::And, {"And", "Or"});
            if (const json* reqs = r.Array(group, gp, "requirements"))
                for (size_t q = 0; q < reqs->size(); ++q) {
                    const std::string qp = At(gp, "requirements", q);
                    const json& req = (*reqs)[q];
                    if (!req.is_object()) {
                        r.Problem(qp, "expected an object");
                        continue;
                    }
                    Requirement rq;
                    rq.requirementType = r.Enum(req, qp, "requirementType", RequirementType::Currency,
                                                {"Currency", "Producer", "Upgrade"});
                    // All three targets are read whatever requirementType says, so a bad reference
                    // in one that the type does not select still fails the load.
                    rq.unlockAmount = tuple(r, req, qp, "unlockAmount", false);
                    if (const json* up = r.Field(req, qp, "unlockProducer")) {
                        if (up->is_object()) {
                            rq.unlockProducer.producer =
                                r.Ref(*up, qp + ".unlockProducer", "producer", "producer", defs->producers);
                            // Read as a float and cut toward zero, so 2.9 becomes 2.
                            rq.unlockProducer.amount =
                                static_cast<int>(r.Number(*up, qp + ".unlockProducer", "amount", 0));
                        } else {
                            r.Problem(qp + ".unlockProducer", "expected {\"producer\": id, \"amount\": n}");
                        }
                    }
                    rq.unlockUpgrade = r.Ref(req, qp, "unlockUpgrade", "upgrade", defs->upgrades);
                    rg.requirements.push_back(rq);
                }
            item.requirementGroups.push_back(std::move(rg));
        }
    };
    if (!docs[1].is_null())
        for (size_t i = 0; i < defs->storages.size(); ++i) {
            const json& e = docs[1]["storages"][i];
            if (!e.is_object()) continue;
            const std::string path = At("", "storages", i);
            Storage& s = *defs->storages[i];
            // Defaults to 10 when absent. The sign is checked after the cut to a whole number, so
            // -0.5 becomes 0 and passes, while -1 is reported.
            s.maxStackAmount = static_cast<int>(readers[1].Number(e, path, "maxStackAmount", 10));
            if (s.maxStackAmount < 0) readers[1].Problem(path + ".maxStackAmount", "must not be negative");
            unlockable(readers[1], e, path, s);
        }
    if (!docs[2].is_null()) {
        // Read from the top level of the file, beside the producers list, and not from each
        // producer.
        defs->producerCostIncrease = readers[2].Number(docs[2], "", "producerCostIncrease", 1);
        for (size_t i = 0; i < defs->producers.size(); ++i) {
            const json& e = docs[2]["producers"][i];
            if (!e.is_object()) continue;
            const std::string path = At("", "producers", i);
            Producer& p = *defs->producers[i];
            p.cost = tuple(readers[2], e, path, "cost", false);
            // The one required field here besides the id: a producer must name a known currency to
            // yield. Cost and storage may be left out, and perTime defaults to 1.
            p.yield = tuple(readers[2], e, path, "yield", true);
            p.storage = readers[2].Ref(e, path, "storage", "storage", defs->storages);
            p.perTime = readers[2].Number(e, path, "perTime", 1);
            unlockable(readers[2], e, path, p);
        }
    }
    if (!docs[3].is_null())
        for (size_t i = 0; i < defs->upgrades.size(); ++i) {
            const json& e = docs[3]["upgrades"][i];
            if (!e.is_object()) continue;
            const std::string path = At("", "upgrades", i);
            const Reader& r = readers[3];
            Upgrade& u = *defs->upgrades[i];
            u.cost = tuple(r, e, path, "cost", false);
            if (const json* perks = r.Array(e, path, "upgradePerks"))
                for (size_t k = 0; k < perks->size(); ++k) {
                    const std::string kp = At(path, "upgradePerks", k);
                    const json& pk = (*perks)[k];
                    if (!pk.is_object()) {
                        r.Problem(kp, "expected an object");
                        continue;
                    }
                    UpgradePerk perk;
                    perk.type = r.Enum(pk, kp, "type", UpgradeType::Currency, {"Currency", "Producer"});
                    // Both targets are read whatever the perk's type is, and either may stay null,
                    // so code using a perk must allow for that.
                    perk.targetProducer = r.Ref(pk, kp, "targetProducer", "producer", defs->producers);
                    perk.targetCurrency = r.Ref(pk, kp, "targetCurrency", "currency", defs->currencies);
                    perk.operation = r.Enum(pk, kp, "operation", Operation::Add, {"Add", "Multiply"});
                    perk.amount = r.Number(pk, kp, "amount", 0);
                    u.upgradePerks.push_back(perk);
                }
            unlockable(r, e, path, u);
        }
    // One problem is enough to reject the whole set. The caller's text is cleared first, so it
    // holds only this run's problems, and error may be null.
    if (!problems.empty()) {
        if (error) {
            error->clear();
            for (auto& p : problems) *error += (error->empty() ? "" : "\n") + p;
        }
        return nullptr;
    }
    if (error) error->clear();
    return defs;
}

}  // namespace VorletGame::IdleSystem
