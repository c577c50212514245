-- Meant for older systems only (fileScope.osType): it never runs on newer ones.
print("hot patch: legacy layout fix for systems 9 and 10")
return true
