/*
 * Holds the schema statements and the default configuration rows as function-local statics, each
 * built on its first call. ObjectNames derives its list by parsing those statements, so adding a
 * statement also adds its name. Every statement uses IF NOT EXISTS, so running the whole list
 * again on an existing database leaves present tables and indexes as they are.
 */
#include "store/schema.h"

namespace store_schema {

const std::vector<const char*>& Statements() {
  // The column lists fix the SELECT * column order that ReadKey, ReadLight and LoadKeyLights read
  // by position, so reordering or inserting a column here shifts every field they fill;
  // ObjectNames mirrors the order of this list.
  static const std::vector<const char*> statements = {
      "CREATE TABLE IF NOT EXISTS t_configdata(config_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "profile INTEGER, key TEXT, value TEXT)",
      "CREATE TABLE IF NOT EXISTS t_profile_data(profile INTEGER PRIMARY KEY AUTOINCREMENT, "
      "name TEXT, status INTEGER, app TEXT, type INTEGER)",
      "CREATE INDEX IF NOT EXISTS profileindex ON t_profile_data(profile)",
      "CREATE TABLE IF NOT EXISTS t_key_macro_data(key_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "profile INTEGER, fn_layer INTEGER, key_code INTEGER, layout_value INTEGER, "
      "layout_desc TEXT, macro_type INTEGER, macro_value INTEGER, macro_value2 INTEGER, "
      "macro_value3 INTEGER, macro_desc TEXT)",
      "CREATE INDEX IF NOT EXISTS keyindex ON t_key_macro_data(key_id)",
      "CREATE TABLE IF NOT EXISTS t_key_otherdata(macro_value INTEGER PRIMARY KEY AUTOINCREMENT, "
      "macro_desc TEXT, param TEXT, type INTEGER)",
      "CREATE INDEX IF NOT EXISTS otheridindex ON t_key_otherdata(macro_value)",
      "CREATE TABLE IF NOT EXISTS t_macro_data(macro_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "play_times INTEGER, delay_type INTEGER, delay_time INTEGER, link_count INTEGER, "
      "name TEXT)",
      "CREATE INDEX IF NOT EXISTS macroidindex ON t_macro_data(macro_id)",
      "CREATE TABLE IF NOT EXISTS t_macrorecord(record_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "macro_id INTEGER, type INTEGER, record_index INTEGER, desc TEXT, value INTEGER, "
      "delay_time INTEGER)",
      "CREATE INDEX IF NOT EXISTS macrorecordindex ON t_macrorecord(record_id)",
      "CREATE TABLE IF NOT EXISTS t_light_data(light_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "profile INTEGER, name TEXT, mode INTEGER, brightness INTEGER, speed INTEGER, "
      "direction INTEGER, colorful INTEGER, colorindex INTEGER, color_value INTEGER, "
      "config_func INTEGER, reserved INTEGER, status INTEGER)",
      "CREATE INDEX IF NOT EXISTS lightindex ON t_light_data(light_id)",
      "CREATE TABLE IF NOT EXISTS t_key_light_data(keylight_id INTEGER PRIMARY KEY "
      "AUTOINCREMENT, profile INTEGER, light_id INTEGER, key_code INTEGER, key_rgb INTEGER)",
      "CREATE INDEX IF NOT EXISTS keylightindex ON t_key_light_data(keylight_id)",
      "CREATE TABLE IF NOT EXISTS t_musiclayer_data(layer_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "profile INTEGER, name TEXT, deviceindex INTEGER, foremode INTEGER, "
      "fore_amplitude INTEGER, backmode INTEGER, backb_right INTEGER, sel INTEGER)",
      "CREATE INDEX IF NOT EXISTS musiclayerindex ON t_musiclayer_data(layer_id)",
  };
  return statements;
}

const std::vector<std::string>& ObjectNames() {
  // The lambda runs once, on the first call; later calls answer the same vector.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    const std::string marker = "IF NOT EXISTS ";
    for (const std::string sql : Statements()) {
      // For "CREATE INDEX IF NOT EXISTS keyindex ON ...", start lands just past the marker at 'k'
      // and the name ends at the next space, giving "keyindex"; for "... IF NOT EXISTS
      // t_configdata(config_id ..." the '(' ends it, giving "t_configdata". Each statement must
      // contain the marker, since start is computed from its position without a check.
      const size_t start = sql.find(marker) + marker.size();
      const size_t end = sql.find_first_of("( ", start);
      out.push_back(sql.substr(start, end - start));
    }
    return out;
  }();
  return names;
}

const std::vector<std::pair<const wchar_t*, const wchar_t*>>& DefaultConfig() {
  // Every value, numbers included, is text, matching the TEXT key and value columns of
  // t_configdata; the order here is the order the header promises.
  static const std::vector<std::pair<const wchar_t*, const wchar_t*>> rows = {
      {L"version", L"1.0.1"},     {L"keyboard_layout", L"1"},  {L"fn_layer", L"0"},
      {L"fn_switch", L"0"},       {L"lightmode", L"1"},        {L"sleep_light", L"1"},
      {L"sleeptime", L"1"},       {L"key_responsetime", L"1"}, {L"userlight", L"0"},
      {L"customlight_run", L"0"}, {L"gamemode", L"0"},         {L"disable_alttab", L"0"},
      {L"disable_altf4", L"0"},   {L"disable_win", L"0"},
  };
  return rows;
}

}  // namespace store_schema
