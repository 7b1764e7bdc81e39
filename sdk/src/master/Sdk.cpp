// ZorvaSDK's modules are built in the folders beside this one; this file keeps
// the library a library while they arrive.
