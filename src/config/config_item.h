#pragma once
// The base of every configuration sheet row and of a loaded sheet.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/io/json.h"

/// Base of every sheet row. `ConfigTableId` is stamped by the loader and never read from or
/// written to a sheet text; `Id` and `Name` come from the row's keys "Id" and "Name".
class ConfigItem {
  public:
    virtual ~ConfigItem() = default;

    int ConfigTableId = 0;
    int Id = -1;
    std::string Name;

    static auto Fields() {
        return std::make_tuple(engine::json::Field("Id", &ConfigItem::Id),
                               engine::json::Field("Name", &ConfigItem::Name));
    }
};

template <class T = void>
class ConfigSheet;

/// A loaded sheet, seen without its row type. `Id` is the sheet id (never part of a sheet text);
/// `Name` is set only when the sheet was loaded by name.
template <>
class ConfigSheet<void> {
  public:
    virtual ~ConfigSheet() = default;

    int Id = 0;
    std::string Name;

    /// The rows in sheet order. They are the live, shared rows: treat them as read-only.
    virtual std::vector<ConfigItem*> GetItems() const { return {}; }
    /// Number of rows without building the list.
    virtual std::size_t Count() const { return 0; }
    /// The first row, or null for a sheet without rows.
    virtual ConfigItem* First() const { return nullptr; }
    /// The whole sheet record: {"ConfigItems": [rows...], "Name": name}.
    virtual engine::json::Json ToJson() const {
        engine::json::Json j = engine::json::Json::object();
        j["ConfigItems"] = engine::json::Json::array();
        j["Name"] = Name;
        return j;
    }
};

/// A loaded sheet of rows of type T (derived from ConfigItem), in sheet order.
template <class T>
class ConfigSheet : public ConfigSheet<void> {
  public:
    std::vector<std::shared_ptr<T>> ConfigItems;

    std::vector<ConfigItem*> GetItems() const override {
        std::vector<ConfigItem*> out;
        out.reserve(ConfigItems.size());
        for (const auto& row : ConfigItems) out.push_back(row.get());
        return out;
    }
    std::size_t Count() const override { return ConfigItems.size(); }
    ConfigItem* First() const override { return ConfigItems.empty() ? nullptr : ConfigItems.front().get(); }
    engine::json::Json ToJson() const override {
        engine::json::Json j = engine::json::Json::object();
        j["ConfigItems"] = engine::json::Write(ConfigItems);
        j["Name"] = Name;
        return j;
    }
};

using ConfigSheetBase = ConfigSheet<void>;
