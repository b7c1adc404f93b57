#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What one save did, object by object, for front ends that report it.
struct SaveReport {
  struct Table {
    std::string name;
    uint64_t rowsFound = 0;
    uint64_t rowsInserted = 0;
    uint64_t rowsFailed = 0;
    bool created = false;
  };
  struct Object {
    std::string name;
    bool created = false;
  };
  std::string output;
  bool declined = false;
  bool destinationFailed = false;
  std::vector<Table> tables;
  std::vector<Object> indexes, views, triggers;
};
