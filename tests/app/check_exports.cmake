# Checks that Pelmo.exe exports CHidClient's members by name.
cmake_minimum_required(VERSION 3.20)
#   cmake -DEXE=... -DOBJDUMP=... -DCXXFILT=... -P check_exports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${EXE}")
endif()
# Export names appear in the name pointer table as "[ n] name".
string(REGEX MATCHALL "\\[ *[0-9]+\\] _ZN[^\n]*CHidClient[^\n]*" lines "${dump}")
set(names "")
foreach(line ${lines})
  string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${line}")
  string(STRIP "${name}" name)
  list(APPEND names "${name}")
endforeach()
if(NOT names)
  message(FATAL_ERROR "${EXE} exports no member of CHidClient")
endif()
execute_process(COMMAND ${CXXFILT} ${names} OUTPUT_VARIABLE demangled RESULT_VARIABLE rc)
string(REPLACE "[abi:cxx11]" "" demangled "${demangled}")
string(REPLACE "\n" ";" demangled "${demangled}")

set(expected
  "pelmo::CHidClient::CHidClient(pelmo::HidBackend&)"
  "pelmo::CHidClient::~CHidClient()"
  "pelmo::CHidClient::LoadDll()"
  "pelmo::CHidClient::CreateDeviceTable(pelmo::SUsbId const*, int, unsigned short, unsigned short)"
  "pelmo::CHidClient::CreateDeviceTable(unsigned short const*, int, bool)"
  "pelmo::CHidClient::GetRecognizedDevices() const"
  "pelmo::CHidClient::GetDevice(int) const"
  "pelmo::CHidClient::GetDeviceName(int) const"
  "pelmo::CHidClient::GetVendorName(int) const"
  "pelmo::CHidClient::GetDeviceID(int) const"
  "pelmo::CHidClient::GetDeviceVID(int) const"
  "pelmo::CHidClient::GetDevicePID(int) const"
  "pelmo::CHidClient::GetDeviceVer(int) const"
  "pelmo::CHidClient::Id2ProductString(unsigned long long)"
  "pelmo::CHidClient::Id2ManufactureString(unsigned long long)"
  "pelmo::CHidClient::Id2String(unsigned short, unsigned short)"
  "pelmo::CHidClient::SetFeatureReport(int, unsigned char*, int)"
  "pelmo::CHidClient::GetFeatureReport(int, unsigned char*, int)"
  "pelmo::CHidClient::RegisterNotify(unsigned long long)"
  "pelmo::CHidClient::UnRegisterNotify()"
  "pelmo::CHidClient::ReRegisterNotify(unsigned long long)"
  "pelmo::CHidClient::RecoverRegisterNotify()")
set(missing "")
foreach(member ${expected})
  list(FIND demangled "${member}" at)
  if(at EQUAL -1)
    list(APPEND missing "${member}")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n  " missing "${missing}")
  string(REPLACE ";" "\n  " demangled "${demangled}")
  message(FATAL_ERROR "not exported by name:\n  ${missing}\nexported:\n  ${demangled}")
endif()
list(LENGTH expected count)
message(STATUS "all ${count} specified members of CHidClient are exported by name")
