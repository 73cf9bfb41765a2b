// Numbers of the framework tests' resources.
#define IDR_EDITOR 200
#define ID_CMD_HELLO 40001
#define ID_CMD_GREY 40002
#define ID_CMD_VIEWONLY 40003
#define ID_CMD_DOCONLY 40004
